#!/usr/bin/env bash
# How much a big record database slows the viewer's start: two game folders side by side, one with
# the demo's database and one with N records over the last week, and the viewer started from each
# in turn, RUNS times, from its start to its window on the screen. Prints each side's min, median
# and max and the ratio of the medians. Run it under a display:
#   xvfb-run -a bash tools/bench-start-records.sh [build] [records] [runs]
# (defaults: build, 100000 records, 15 runs each).
set -euo pipefail
build=${1:-build}
records=${2:-100000}
runs=${3:-15}
game="$build/game"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A game folder holds its program: each side gets a copy of the viewer beside links to the rest.
for side in demo big; do
  mkdir -p "$work/$side"
  cp "$game/zivi" "$work/$side/zivi"
  for item in images sounds gibos; do ln -s "$(realpath "$game/$item")" "$work/$side/$item"; done
done
cp "$game/gdata.jpm" "$work/demo/gdata.jpm"
echo "building a database of $records records over the last week ..."
"$game/zivi-cli" generate --count "$records" --seed 11 --db "$work/big/gdata.jpm" --days 7 > /dev/null

# Milliseconds from the start of the viewer of folder $1 to its window on the screen.
start_ms() {
  local config
  config=$(mktemp -d)
  local start end pid
  start=$(date +%s%N)
  XDG_CONFIG_HOME="$config" "$1/zivi" > /dev/null 2>&1 &
  pid=$!
  until xdotool search --onlyvisible --name "타빈기보" > /dev/null 2>&1; do sleep 0.005; done
  end=$(date +%s%N)
  kill "$pid"
  wait "$pid" 2> /dev/null || true
  rm -rf "$config"
  echo $(((end - start) / 1000000))
}

start_ms "$work/demo" > /dev/null # the first start fills the caches
start_ms "$work/big" > /dev/null
demo=() big=()
for ((run = 0; run < runs; ++run)); do
  demo+=("$(start_ms "$work/demo")")
  big+=("$(start_ms "$work/big")")
done
summary() { printf '%s\n' "$@" | sort -n | awk '{v[NR]=$1} END {printf "min %d ms, median %d ms, max %d ms", v[1], v[int((NR+1)/2)], v[NR]}'; }
median() { printf '%s\n' "$@" | sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
echo "demo database ($(sqlite3 "$work/demo/gdata.jpm" 'select count(*) from gdata' 2> /dev/null || echo '?') records): $(summary "${demo[@]}")"
echo "$records records over the last week: $(summary "${big[@]}")"
awk -v a="$(median "${big[@]}")" -v b="$(median "${demo[@]}")" 'BEGIN {printf "ratio of the medians: %.2f\n", a / b}'
