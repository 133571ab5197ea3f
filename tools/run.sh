#!/usr/bin/env bash
# Opens the viewer on the demo game folder with one of its demo records on the command line, so
# that the record's info panel shows at start. The viewer keeps its settings in a folder of the
# build's own (build/run-config), never in the user's.
set -euo pipefail
build=${1:-build}
game="$build/game"
if ! ls "$game/gibos/"*.gbo > /dev/null 2>&1; then
  "$game/zivi-cli" generate --count 20 --seed 1 --out "$game/gibos" > /dev/null
fi
record=$(ls "$game/gibos/"*.gbo | head -n 1)
XDG_CONFIG_HOME="$(cd "$build" && pwd)/run-config"
export XDG_CONFIG_HOME
mkdir -p "$XDG_CONFIG_HOME"
echo "zivi: the demo game folder $game, record $record"
exec "$game/zivi" "$record"
