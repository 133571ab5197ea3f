#!/bin/sh
# Prints one digest line per output of zivi-cli over a fixed set of generated hands: the
# generated files themselves, every hand's replay JSON, the board pictures of a tenth of them
# after a few moves and the animated pictures of every hundredth. Two builds whose lists are
# equal produce the same bytes; `diff` the lists to find the first output that changed.
#
# An animated picture holds player 1's thinking pause before his go/stop call, which the time of
# day decides; with faketime installed the pictures are made at a fixed time, so that they compare.
#
# usage: tools/output-digests.sh ZIVI-CLI WORKDIR [COUNT]
set -eu
cli=$1
work=$2
count=${3:-3000}
rm -rf "$work"
mkdir -p "$work/gibos" "$work/pics"
export QT_QPA_PLATFORM=offscreen
at_fixed_time() {
    # -f: the clock stands still at that second (without it, it starts there and runs on, and a
    # slow run crosses into the next second); the monotonic clock, which timers use, runs.
    if command -v faketime > /dev/null; then
        DONT_FAKE_MONOTONIC=1 faketime -f '2026-01-01 00:00:03' "$@"
    else
        "$@"
    fi
}
"$cli" generate --count "$count" --seed 7 --out "$work/gibos" > /dev/null
( cd "$work/gibos" && find . -type f | LC_ALL=C sort | xargs sha256sum | sed 's/^/file /' )
i=0
for f in $(find "$work/gibos" -type f | LC_ALL=C sort); do
    name=${f#"$work/gibos/"}
    printf 'replay %s %s\n' "$("$cli" replay "$f" | sha256sum | cut -c1-64)" "$name"
    if [ $((i % 10)) -eq 0 ]; then
        "$cli" png "$f" --move $((i % 13)) --out "$work/pics/p.png" > /dev/null
        printf 'png %s %s\n' "$(sha256sum < "$work/pics/p.png" | cut -c1-64)" "$name"
    fi
    if [ $((i % 100)) -eq 0 ]; then
        at_fixed_time "$cli" gif "$f" --out "$work/pics/g.gif" > /dev/null
        printf 'gif %s %s\n' "$(sha256sum < "$work/pics/g.gif" | cut -c1-64)" "$name"
    fi
    i=$((i + 1))
done
# The last line says the list is whole (a failed command ends the script before it).
echo "end: $i hands"
