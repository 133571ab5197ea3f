#!/usr/bin/env bash
# Opens the viewer on the demo game folder with one of its demo records on the command line, so
# that the record's info panel shows at start. The viewer keeps its settings in a folder of the
# build's own (build/run-config), never in the user's.
#
# The demo folder's record database gets the demo records (build/demo/gdata.jpm: about two hundred
# generated hands over the last week) when it holds no records (a new build, everything deleted);
# otherwise what was stored or deleted there stays as it is. The demo settings name the demo user (MYID) unless they name
# one already.
set -euo pipefail
build=${1:-build}
game="$build/game"
demo_db="$build/demo/gdata.jpm"
demo_id=${ZIVI_DEMO_MYID:-tv0001}

if ! ls "$game/gibos/"*.gbo > /dev/null 2>&1; then
  "$game/zivi-cli" generate --count 20 --seed 1 --out "$game/gibos" > /dev/null
fi
record=$(ls "$game/gibos/"*.gbo | head -n 1)

# The number of records in a database file; empty when it cannot be read.
records_in() {
  [ -f "$1" ] || return 0
  sqlite3 -readonly "$1" 'SELECT count(*) FROM gdata;' 2> /dev/null || true
}
if [ -f "$demo_db" ] && command -v sqlite3 > /dev/null; then
  held=$(records_in "$game/gdata.jpm")
  if [ ! -f "$game/gdata.jpm" ] || [ "$held" = "0" ]; then
    cp "$demo_db" "$game/gdata.jpm.new"
    mv "$game/gdata.jpm.new" "$game/gdata.jpm"
    echo "zivi: the demo records copied into $game/gdata.jpm"
  fi
fi

XDG_CONFIG_HOME="$(cd "$build" && pwd)/run-config"
export XDG_CONFIG_HOME
mkdir -p "$XDG_CONFIG_HOME"
# The game's settings: MYID in the section [Setup], added when it is missing.
ini="$XDG_CONFIG_HOME/TavinMatgo.ini"
touch "$ini"
if ! awk '/^\[/{s=($0=="[Setup]")} s && /^MYID=/{found=1} END{exit !found}' "$ini"; then
  awk -v id="$demo_id" '
    { print }
    $0 == "[Setup]" && !done { print "MYID=" id; done = 1 }
    END { if (!done) { if (NR > 0) print ""; print "[Setup]"; print "MYID=" id } }
  ' "$ini" > "$ini.new"
  mv "$ini.new" "$ini"
fi

echo "zivi: the demo game folder $game, record $record"
exec "$game/zivi" "$record"
