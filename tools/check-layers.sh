#!/bin/sh
# Checks every include between the project's folders against tools/layers.txt: a file may include
# headers of its own folder and of the folders its layer may use, directly or through the layers
# beneath. Prints each include that reaches upward or sideways and exits 1 if there is one.
# Tests (tests/) may include anything.
#
# usage: tools/check-layers.sh [SOURCE-DIR]
set -eu
src=${1:-$(dirname "$0")/..}
cd "$src"
find records model scoring replay play analysis art board browser app cli admanager desktop tools \
     -name '*.cpp' -o -name '*.h' 2>/dev/null | LC_ALL=C sort |
while read -r file; do
    grep -H '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true
done | awk -v table=tools/layers.txt '
function layer(path,    best, f) {
    # The longest folder of the table that holds path.
    best = ""
    for (f in uses)
        if ((path == f || index(path, f "/") == 1) && length(f) > length(best)) best = f
    return best
}
function allowed(from, to,    stack, n, seen, cur, k, parts, i) {
    if (from == to) return 1
    n = 1; stack[1] = from; split("", seen)
    while (n > 0) {
        cur = stack[n--]
        if (cur in seen) continue
        seen[cur] = 1
        k = split(uses[cur], parts, " ")
        for (i = 1; i <= k; i++) {
            if (parts[i] == to) return 1
            stack[++n] = parts[i]
        }
    }
    return 0
}
BEGIN {
    while ((getline line < table) > 0) {
        sub(/#.*/, "", line)
        k = split(line, w, /[ \t]+/)
        if (k == 0 || w[1] == "") continue
        s = ""
        for (i = 2; i <= k; i++) if (w[i] != "") s = s (s == "" ? "" : " ") w[i]
        uses[w[1]] = s
    }
    bad = 0
}
{
    file = $0; sub(/:.*/, "", file)
    inc = $0; sub(/^[^"]*"/, "", inc); sub(/".*/, "", inc)
    if (inc !~ /\//) next                # a header of the same folder
    from = layer(file)
    if (from == "") { print file ": its folder has no line in " table; bad = 1; next }
    if (inc ~ /^tests\//) { print file ": includes the test file " inc; bad = 1; next }
    to = layer(inc)
    if (to == "") next                   # not one of the project'"'"'s folders (a generated header)
    if (!allowed(from, to)) { print file ": includes " inc " (" from " may not use " to ")"; bad = 1 }
}
END { exit bad }
'
