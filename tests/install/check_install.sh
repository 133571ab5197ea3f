#!/usr/bin/env bash
# The installed programs checked from the outside, one section per CTest test:
#   install    fresh installs with `cmake --install` into WORK/"pre fix" (blanks in its path) and
#              WORK/plain (the freedesktop tools of xdg-utils cannot read data folders with blanks)
#   layout     the game folder, launchers, desktop entries, MIME type, icons, AppStream data
#   launchers  arguments reach the program intact (blanks, quotes, $, empty words), from any folder
#              and through a symlink; exit statuses pass through; --version and --help
#   reinstall  a game folder's own gdata.jpm survives a reinstall; a missing one comes back empty
#   validate   desktop-file-validate and appstreamcli validate --no-net
#   mime       the MIME type and its default application, in private XDG folders
#   xdg_open   xdg-open of a record file starts the installed viewer with that path (under Xvfb)
#   staged     DESTDIR staging: everything under DESTDIR, the final prefix in the entries, no caches
# Environment (from CTest): ZIVI_BUILD, ZIVI_WORK, ZIVI_VERSION, ZIVI_APP_ID_VIEWER/ADMANAGER.
set -uo pipefail
section=$1
build=$ZIVI_BUILD
work=$ZIVI_WORK
blank="$work/pre fix"
plain="$work/plain"
viewer_id=$ZIVI_APP_ID_VIEWER
admanager_id=$ZIVI_APP_ID_ADMANAGER
unset DESTDIR
failures=0

fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
check() { # check DESCRIPTION COMMAND...: the command must succeed
  local what=$1; shift
  "$@" > "$work/last.out" 2>&1 || { fail "$what"; sed 's/^/    /' "$work/last.out" >&2; }
}
same() { # same DESCRIPTION ACTUAL EXPECTED
  [ "$2" == "$3" ] || fail "$1: got [$2], expected [$3]"
}
finish() {
  if [ "$failures" -gt 0 ]; then echo "$section: $failures failed" >&2; exit 1; fi
  echo "$section: all passed"
  exit 0
}
install_to() { cmake --install "$build" --prefix "$1" > "$work/install-$(basename "$1" | tr ' ' _).log" 2>&1; }
# Waits for a condition (a command) until a deadline in seconds.
wait_for() {
  local deadline=$((SECONDS + $1)); shift
  until "$@"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.1
  done
}
png_size() { identify -format '%wx%h' "$1"; }

case $section in
install)
  rm -rf "$work"
  mkdir -p "$work"
  check "install into a prefix with blanks" install_to "$blank"
  check "install into a plain prefix" install_to "$plain"
  ;;

layout)
  for p in "$blank" "$plain"; do
    game="$p/lib/zivi"
    for prog in zivi zivi-cli tavinad; do
      [ -x "$game/$prog" ] && [ -f "$game/$prog" ] || fail "$game/$prog is not an installed program"
      [ -x "$p/bin/$prog" ] || fail "no launcher $p/bin/$prog"
      head -n 1 "$p/bin/$prog" | grep -q '^#!/bin/sh' || fail "$p/bin/$prog is not a shell script"
    done
    for img in GAME2.JPG whatoo.gif MIS.jpg MIX.JPG GONUM.GIF RESULT.jpg TONG.gif WAVEOK.gif MNUM.gif O.gif X.gif; do
      [ -s "$game/images/$img" ] || fail "missing picture images/$img"
    done
    [ -x "$game/zivi-cli-pictures" ] || fail "$game/zivi-cli-pictures is not an installed program"
    [ ! -e "$game/images/name.jpg" ] || fail "a player's advertisement was installed"
    same "sound files" "$(find "$game/sounds" -name '*.wav' | wc -l)" "$(find "$build/game/sounds" -name '*.wav' | wc -l)"
    [ -f "$game/sounds/BOMB.wav" ] && [ -f "$game/sounds/M/GO1.wav" ] && [ -f "$game/sounds/F/STOP.wav" ] \
      || fail "sounds of the three folders"
    [ -d "$game/gibos" ] || fail "no gibos/"
    same "gibos/ is empty" "$(ls -A "$game/gibos" | wc -l)" 0
    same "gdata.jpm holds the empty gdata table" "$(sqlite3 "$game/gdata.jpm" 'SELECT count(*) FROM gdata')" 0
    [ -f "$p/share/applications/$viewer_id.desktop" ] || fail "no viewer desktop entry"
    [ -f "$p/share/applications/$admanager_id.desktop" ] || fail "no ad manager desktop entry"
    [ -f "$p/share/mime/packages/$viewer_id.xml" ] || fail "no MIME package"
    [ -f "$p/share/metainfo/$viewer_id.metainfo.xml" ] && [ -f "$p/share/metainfo/$admanager_id.metainfo.xml" ] \
      || fail "AppStream data"
    for id in "$viewer_id" "$admanager_id"; do
      for size in 48 64 128 256; do
        icon="$p/share/icons/hicolor/${size}x${size}/apps/$id.png"
        if [ -f "$icon" ]; then same "$icon" "$(png_size "$icon")" "${size}x${size}"; else fail "no icon $icon"; fi
      done
    done
    # The scalable icons are drawings (no picture inside) of the same icon as the PNG files.
    for id in "$viewer_id" "$admanager_id"; do
      svg="$p/share/icons/hicolor/scalable/apps/$id.svg"
      if [ ! -f "$svg" ]; then fail "no scalable icon $svg"; continue; fi
      grep -q '<image' "$svg" && fail "$svg holds a raster picture"
      if rsvg-convert -w 64 -h 64 "$svg" -o "$work/svg.png"; then
        rmse=$(compare -metric RMSE "$work/svg.png" "$p/share/icons/hicolor/64x64/apps/$id.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/')
        awk -v e="$rmse" 'BEGIN { exit !(e < 0.08) }' || fail "$svg differs from the 64 x 64 icon (RMSE $rmse)"
      else
        fail "$svg does not render"
      fi
    done
    shot="$p/share/zivi/screenshots/zivi-board.png"
    [ -f "$shot" ] && same "viewer screenshot size" "$(png_size "$shot")" "800x575" || fail "no $shot"
    shot="$p/share/zivi/screenshots/tavinad.png"
    [ -f "$shot" ] && same "ad manager screenshot size" "$(png_size "$shot")" "633x437" || fail "no $shot"
    grep -q "zivi-board.png</image>" "$p/share/metainfo/$viewer_id.metainfo.xml" || fail "viewer metainfo: no screenshot"
    grep -q "tavinad.png</image>" "$p/share/metainfo/$admanager_id.metainfo.xml" || fail "ad manager metainfo: no screenshot"
  done
  # The Exec key names the launcher under the prefix installed to, quoted when the path needs it.
  same "plain Exec" "$(grep '^Exec=' "$plain/share/applications/$viewer_id.desktop")" "Exec=$plain/bin/zivi %f"
  same "Exec with blanks" "$(grep '^Exec=' "$blank/share/applications/$viewer_id.desktop")" "Exec=\"$blank/bin/zivi\" %f"
  same "ad manager's Exec" "$(grep '^Exec=' "$plain/share/applications/$admanager_id.desktop")" "Exec=$plain/bin/tavinad"
  ;;

launchers)
  cli="$blank/bin/zivi-cli"
  records="$work/records with blanks"
  rm -rf "$records"
  mkdir -p "$records"
  check "generate a record" "$build/game/zivi-cli" generate --count 1 --seed 5 --out "$records"
  src=$(ls "$records"/*.gbo | head -n 1)
  expected=$("$build/game/zivi-cli" read "$src")
  for name in 'a file with blanks.gbo' 'a "quoted" record.gbo' "it's \$HOME & *.gbo" ' leading blank.gbo' \
              $'new\nline.gbo' '기보 파일.GBO'; do
    cp "$src" "$records/$name"
    same "read [$name] by its full path" "$("$cli" read "$records/$name")" "$expected"
  done
  # A relative path keeps its meaning: the launcher leaves the working folder alone.
  same "relative path" "$(cd "$records" && "$cli" read './a "quoted" record.gbo')" "$expected"
  # Through a symlink in another folder (as in ~/.local/bin), and by PATH.
  mkdir -p "$work/links"
  ln -sf "$cli" "$work/links/zivi-cli"
  same "through a symlink" "$("$work/links/zivi-cli" read "$records/a file with blanks.gbo")" "$expected"
  same "by PATH" "$(PATH="$blank/bin:$PATH" zivi-cli read "$records/a file with blanks.gbo")" "$expected"
  # The picture commands, handed to the program beside zivi-cli, through the symlink too.
  rm -f "$work/board.png"
  check "a picture through the symlink" "$work/links/zivi-cli" png "$records/a file with blanks.gbo" --move 3 --out "$work/board.png"
  [ -s "$work/board.png" ] || fail "no picture written through the installed zivi-cli"
  # Words stay words: an empty one is not dropped, an extra one not merged (both fail as directly).
  "$cli" read "" > /dev/null 2> "$work/err.txt"; same "empty path exit" $? 2
  "$cli" read "$records/a file with blanks.gbo" extra > /dev/null 2>&1; st=$?
  "$build/game/zivi-cli" read "$records/a file with blanks.gbo" extra > /dev/null 2>&1; same "extra word as direct" $st $?
  # Exit statuses and the info options.
  "$cli" --bogus > /dev/null 2> "$work/err.txt"; same "wrong option exit" $? 2
  same "wrong option: one line" "$(wc -l < "$work/err.txt")" 1
  grep -q "unknown option '--bogus'" "$work/err.txt" || fail "wrong option line: $(cat "$work/err.txt")"
  "$cli" frob > /dev/null 2> "$work/err.txt"; same "unknown command exit" $? 2
  same "unknown command: one line" "$(wc -l < "$work/err.txt")" 1
  same "zivi-cli --version" "$("$cli" --version)" "zivi-cli $ZIVI_VERSION"
  help=$("$cli" --help); same "zivi-cli --help exit" $? 0
  # Every command the program has (its usage, on a call without arguments) is one line of --help,
  # with a summary of its own.
  commands=$("$cli" 2>&1 | sed -n 's/^  zivi-cli \([a-z]*\).*/\1/p')
  for cmd in read write replay generate import png gif bench; do
    grep -qx "$cmd" <<< "$commands" || fail "zivi-cli has no command $cmd"
  done
  for cmd in $commands; do
    same "--help lists $cmd on one line" "$(grep -c "^  $cmd " <<< "$help")" 1
    grep "^  $cmd " <<< "$help" | grep -q "zivi-cli " && fail "--help: no summary of $cmd, only its usage"
  done
  same "read --help" "$("$cli" read --help | head -n 1)" "usage: zivi-cli read FILE"
  same "tavinad --version" "$(env -u DISPLAY QT_QPA_PLATFORM= "$blank/bin/tavinad" --version)" "tavinad $ZIVI_VERSION"
  # The viewer answers before it needs a display.
  same "zivi --version" "$(env -u DISPLAY QT_QPA_PLATFORM= "$blank/bin/zivi" --version)" "zivi $ZIVI_VERSION"
  env -u DISPLAY QT_QPA_PLATFORM= "$blank/bin/zivi" --help | grep -q "usage: zivi" || fail "zivi --help"
  for prog in zivi tavinad; do
    "$blank/bin/$prog" --bogus > /dev/null 2> "$work/err.txt"; same "$prog wrong option exit" $? 2
    same "$prog wrong option: one line" "$(grep -vc 'XDG_RUNTIME_DIR' "$work/err.txt")" 1
    grep -q "unknown option '--bogus'" "$work/err.txt" || fail "$prog wrong option line: $(cat "$work/err.txt")"
  done
  # The game folder of an installed zivi-cli draws the board (pictures found beside the program).
  check "png through the launcher" "$cli" png "$records/a \"quoted\" record.gbo" --move 3 --out "$work/board.png"
  [ -s "$work/board.png" ] && same "png size" "$(png_size "$work/board.png")" "800x575"
  ;;

reinstall)
  db="$blank/lib/zivi/gdata.jpm"
  sqlite3 "$db" "CREATE TABLE keepsake(x); INSERT INTO keepsake VALUES ('mine');" || fail "cannot mark the database"
  before=$(sha256sum < "$db")
  check "reinstall" install_to "$blank"
  same "own gdata.jpm kept" "$(sha256sum < "$db")" "$before"
  grep -q "Keeping: .*gdata.jpm" "$work/install-pre_fix.log" || fail "the install did not say it kept gdata.jpm"
  # A symlinked database (kept elsewhere by its owner) is kept too, link and all.
  mv "$db" "$work/elsewhere.jpm"
  ln -s "$work/elsewhere.jpm" "$db"
  check "reinstall over a symlink" install_to "$blank"
  [ -L "$db" ] && same "symlinked gdata.jpm kept" "$(sha256sum < "$work/elsewhere.jpm")" "$before" || fail "symlink replaced"
  rm -f "$db"
  check "reinstall without a database" install_to "$blank"
  same "a fresh empty gdata table" "$(sqlite3 "$db" 'SELECT count(*) FROM gdata')" 0
  [ -z "$(sqlite3 "$db" "SELECT name FROM sqlite_master WHERE name='keepsake'")" ] || fail "the fresh database is not fresh"
  [ ! -e "$db.new" ] || fail "a half-made database was left"
  ;;

validate)
  for p in "$blank" "$plain"; do
    check "desktop-file-validate in $p" desktop-file-validate "$p/share/applications/$viewer_id.desktop" \
      "$p/share/applications/$admanager_id.desktop"
    check "appstreamcli validate in $p" appstreamcli validate --no-net "$p/share/metainfo/$viewer_id.metainfo.xml" \
      "$p/share/metainfo/$admanager_id.metainfo.xml"
  done
  # Nothing says a word: a warning of desktop-file-validate is a fault of ours too.
  out=$(desktop-file-validate "$plain/share/applications/"*.desktop 2>&1)
  same "desktop-file-validate says nothing" "$out" ""
  # The launchable and the icon name the installed entry and icons.
  grep -q "<launchable type=\"desktop-id\">$viewer_id.desktop</launchable>" "$plain/share/metainfo/$viewer_id.metainfo.xml" \
    || fail "viewer launchable"
  same "Icon" "$(grep '^Icon=' "$plain/share/applications/$viewer_id.desktop")" "Icon=$viewer_id"
  ;;

mime)
  home="$work/mime-home"
  rm -rf "$home"
  mkdir -p "$home/config" "$home/files"
  export XDG_DATA_HOME="$plain/share" XDG_CONFIG_HOME="$home/config" XDG_DATA_DIRS=/usr/share
  # The install refreshed the caches of the prefix; the checks repeat it as a desktop would.
  check "update-mime-database" update-mime-database "$plain/share/mime"
  check "update-desktop-database" update-desktop-database "$plain/share/applications"
  same "default application" "$(xdg-mime query default application/x-zivi-record)" "$viewer_id.desktop"
  "$build/game/zivi-cli" generate --count 1 --seed 2 --out "$home/files" > /dev/null
  src=$(ls "$home/files"/*.gbo | head -n 1)
  cp "$src" "$home/files/CAPITALS.GBO"
  cp "$src" "$home/files/not a record.txt"
  same "*.gbo" "$(xdg-mime query filetype "$src")" application/x-zivi-record
  same "*.GBO" "$(xdg-mime query filetype "$home/files/CAPITALS.GBO")" application/x-zivi-record
  [ "$(xdg-mime query filetype "$home/files/not a record.txt")" != application/x-zivi-record ] || fail ".txt taken"
  # The install registers the type; it chooses nothing in the user's settings.
  same "no mimeapps.list written" "$(ls -A "$home/config")" ""
  ;;

xdg_open)
  home="$work/open-home"
  rm -rf "$home"
  mkdir -p "$home/config" "$home/runtime" "$home/my records"
  chmod 700 "$home/runtime"
  "$build/game/zivi-cli" generate --count 1 --seed 3 --out "$home/my records" > /dev/null
  record="$home/my records/$(ls "$home/my records" | head -n 1)"
  cat > "$home/open.sh" <<'INNER'
set -u
xdg-open "$RECORD" > "$HOME_DIR/xdg-open.log" 2>&1 &
opener=$!
viewer=""
found() { # the installed viewer's process, started for us by xdg-open
  for p in /proc/[0-9]*; do
    [ "$(readlink "$p/exe" 2>/dev/null)" == "$GAME/zivi" ] || continue
    [ "$(tr '\0' '\n' < "$p/environ" 2>/dev/null | grep -x "XDG_RUNTIME_DIR=$HOME_DIR/runtime")" ] || continue
    viewer=${p#/proc/}
    return 0
  done
  return 1
}
deadline=$((SECONDS + 60))
until found; do [ $SECONDS -lt $deadline ] || break; sleep 0.1; done
status=0
if [ -z "$viewer" ]; then
  echo "FAIL: the viewer did not start" >&2; cat "$HOME_DIR/xdg-open.log" >&2; status=1
else
  args=$(tr '\0' '\n' < "/proc/$viewer/cmdline" | tail -n +2)
  [ "$args" == "$RECORD" ] || { echo "FAIL: the viewer got [$args], not [$RECORD]" >&2; status=1; }
  # The viewer ran its start-up in its game folder: it wrote its program path into its settings.
  until grep -qx "EXENAME=$GAME/zivi" "$HOME_DIR/config/TAVINGIBO.ini" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || { echo "FAIL: no EXENAME=$GAME/zivi in the settings" >&2; status=1; break; }
    sleep 0.1
  done
  kill "$viewer"
fi
wait "$opener"
exit $status
INNER
  HOME_DIR="$home" RECORD="$record" GAME="$plain/lib/zivi" \
    XDG_DATA_HOME="$plain/share" XDG_CONFIG_HOME="$home/config" XDG_DATA_DIRS=/usr/share \
    XDG_RUNTIME_DIR="$home/runtime" QTWEBENGINE_DISABLE_SANDBOX=1 QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1280x800x24" bash "$home/open.sh" || fail "xdg-open of a record file"
  ;;

staged)
  stage="$work/stage"
  rm -rf "$stage"
  DESTDIR="$stage" cmake --install "$build" --prefix /opt/zivi-test > "$work/install-staged.log" 2>&1 \
    || fail "staged install"
  [ -x "$stage/opt/zivi-test/lib/zivi/zivi" ] || fail "staged program"
  same "staged gdata" "$(sqlite3 "$stage/opt/zivi-test/lib/zivi/gdata.jpm" 'SELECT count(*) FROM gdata')" 0
  same "staged Exec" "$(grep '^Exec=' "$stage/opt/zivi-test/share/applications/$viewer_id.desktop")" \
    "Exec=/opt/zivi-test/bin/zivi %f"
  [ ! -e "$stage/opt/zivi-test/share/mime/mime.cache" ] || fail "a staged install made the MIME cache"
  [ ! -e "$stage/opt/zivi-test/share/applications/mimeinfo.cache" ] || fail "a staged install made the desktop cache"
  [ ! -e /opt/zivi-test ] || fail "the staged install wrote outside DESTDIR"
  rm -rf "$stage"
  ;;

*)
  echo "unknown section $section" >&2
  exit 2
  ;;
esac
finish
