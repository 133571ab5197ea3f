#!/usr/bin/env bash
# Prints how long the viewer takes from its start to its window on the screen, with a record on
# its command line, five times. Run it under a display: xvfb-run -a bash tools/bench-startup.sh [build]
set -euo pipefail
build=${1:-build}
game="$build/game"
record=$(ls "$game"/gibos/*.gbo 2>/dev/null | head -n 1 || true)
if [ -z "$record" ]; then
  "$game/zivi-cli" generate --count 1 --seed 5 --out "$game/gibos" > /dev/null
  record=$(ls "$game"/gibos/*.gbo | head -n 1)
fi
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
for run in 1 2 3 4 5; do
  start=$(date +%s%N)
  XDG_CONFIG_HOME="$config" "$game/zivi" "$record" > /dev/null 2>&1 &
  pid=$!
  until xdotool search --onlyvisible --name "타빈기보" > /dev/null 2>&1; do sleep 0.005; done
  end=$(date +%s%N)
  echo "run $run: window shown after $(( (end - start) / 1000000 )) ms"
  kill "$pid"
  wait "$pid" 2> /dev/null || true
done
