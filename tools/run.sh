#!/usr/bin/env bash
# Opens the viewer on the demo game folder with one of its demo records on the command line, so
# that the record's info panel shows at start. The viewer keeps its settings in a folder of the
# build's own (build/run-config), never in the user's.
#
# The demo folder's record database gets the demo records (build/demo/gdata.jpm: about two hundred
# generated hands over the last week) when it holds no records (a new build, everything deleted);
# otherwise what was stored or deleted there stays as it is. The demo settings name the demo user (MYID) unless they name
# one already.
#
# The online tab and the ad panel talk to a stand-in of the maker's web server (zivi-cli serve on
# 127.0.0.1, with a week of generated legendary records ending today), started here, named in the
# demo settings ([OPTION] SERVER of TAVINGIBO.ini) and stopped when the viewer closes. With
# ZIVI_SERVER set, the viewer is pointed at that address instead and no stand-in is started.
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
# Sets KEY=VALUE in [SECTION] of an INI file, the rest of the file kept as it is.
set_ini() {
  local file=$1 section=$2 key=$3 value=$4
  touch "$file"
  awk -v sec="[$section]" -v key="$key" -v value="$value" '
    /^\[/ { if (in_sec && !done) { print key "=" value; done = 1 } in_sec = ($0 == sec) }
    in_sec && index($0, key "=") == 1 { if (!done) print key "=" value; done = 1; next }
    { print }
    END { if (!done) { if (!in_sec) { if (NR > 0) print ""; print sec } print key "=" value } }
  ' "$file" > "$file.new"
  mv "$file.new" "$file"
}

# The value of KEY in [SECTION] of an INI file; empty when it has none.
get_ini() {
  [ -f "$1" ] || return 0
  awk -v sec="[$2]" -v key="$3" '
    /^\[/ { in_sec = ($0 == sec) }
    in_sec && index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }
  ' "$1"
}

# The game's settings: the demo user's MYID in the section [Setup] unless a user is named there.
ini="$XDG_CONFIG_HOME/TavinMatgo.ini"
[ -n "$(get_ini "$ini" Setup MYID)" ] || set_ini "$ini" Setup MYID "$demo_id"

server_pid=
stop_server() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2> /dev/null || true
    wait "$server_pid" 2> /dev/null || true
    server_pid=
  fi
}
trap stop_server EXIT
trap 'stop_server; exit 130' INT TERM

viewer_ini="$XDG_CONFIG_HOME/TAVINGIBO.ini"
if [ -n "${ZIVI_SERVER:-}" ]; then
  set_ini "$viewer_ini" OPTION SERVER "$ZIVI_SERVER"
elif [ -x "$game/zivi-cli" ]; then
  # A week of legendary records ending today, laid out afresh at every start.
  legends="$build/demo/server"
  rm -rf "$legends"
  served="$build/demo/server.log"
  # Without its records the stand-in still answers (with empty lists): the viewer starts anyway.
  "$game/zivi-cli" generate --count 28 --seed "$(date +%j)" --server-layout "$legends" > /dev/null 2> "$served" ||
    mkdir -p "$legends"
  "$game/zivi-cli" serve "$legends" > "$served.out" 2>> "$served" &
  server_pid=$!
  address=
  for _ in $(seq 100); do
    address=$(head -n 1 "$served.out" 2> /dev/null || true)
    [ -n "$address" ] && break
    kill -0 "$server_pid" 2> /dev/null || break
    sleep 0.1
  done
  if [ -n "$address" ]; then
    set_ini "$viewer_ini" OPTION SERVER "$address"
    echo "zivi: the stand-in web server at $address (its log: $served)"
  else
    echo "zivi: the stand-in web server did not start (see $served); the online tab stays empty" >&2
    stop_server
  fi
fi

echo "zivi: the demo game folder $game, record $record"
# The viewer's dialogs speak Korean where the desktop's language is Korean (Qt's own buttons and
# file dialogs follow $LANGUAGE, then the locale). The demo shows the viewer as its Korean users
# see it, whatever this desktop speaks: LANGUAGE for the viewer alone, which leaves the locale's
# number, date and character settings as they are.
LANGUAGE=ko "$game/zivi" "$record"
