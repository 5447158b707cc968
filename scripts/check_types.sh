#!/usr/bin/env bash
# Checks that no type is defined twice: every struct, class, union, enumeration and type alias
# declared at the outer level of an engine or window header has one home.  Types local to one
# source file (in its unnamed namespace) and the tests' own helpers are not looked at.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

name='[A-Za-z_][A-Za-z0-9_]*'
# A definition opens a body ("{" on its line or the next); a forward declaration ends in ";".
types="^(struct|class|union|enum( class)?)[[:space:]]+$name([[:space:]]+final)?[[:space:]]*(:[^;]*)?(\\{.*)?$"
aliases="^using[[:space:]]+$name[[:space:]]*="
report=$(git ls-files '*.h' | grep -v -e '^tests/' -e '^bench/' |
    xargs grep -HnE -e "$types" -e "$aliases" |
    sed -E "s/^([^:]+:[0-9]+):(struct|class|union|enum class|enum|using)[[:space:]]+($name).*/\\3 \\1/" |
    sort -u | sort -k1,1 |
    awk '{n[$1]++; at[$1] = at[$1] "  " $2} END {for (k in n) if (n[k] > 1) print k ":" at[k]}')
if [ -n "$report" ]; then
    echo "types defined more than once:" >&2
    echo "$report" >&2
    exit 1
fi
echo "every type has one definition"
