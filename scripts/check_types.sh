#!/usr/bin/env bash
# Checks that no type is defined twice: every struct, class, union, enumeration and type alias
# defined at the outer level of an engine or window source (a header or a .cpp, tracked or new
# and not ignored) has one home.  A definition may carry a template head, alignas or an
# attribute on its line.  Types in an unnamed namespace are local to their file and not looked
# at; a type in a named namespace is known by its qualified name.  The tests' and benchmarks'
# own helpers are not looked at.
# Usage: scripts/check_types.sh [folder]   (the tree to look at; the repository by default)
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

files=$( (git ls-files -- '*.h' '*.cpp'; git ls-files --others --exclude-standard -- '*.h' '*.cpp') |
    grep -v -e '^tests/' -e '^bench/' -e '^build/' | sort -u)
[ -n "$files" ] || { echo "every type has one definition"; exit 0; }

# One line per definition: "<qualified name> <file>:<line>".
defs=$(printf '%s\n' "$files" | while IFS= read -r f; do [ -f "$f" ] && printf '%s\n' "$f"; done |
    xargs awk '
    FNR == 1 { anon = 0; depth = 0; ns = "" }
    # Namespaces open and close at the outer level (the tree is formatted so).
    /^namespace[ \t]*\{/ { anon++; next }
    /^namespace[ \t]+[A-Za-z_][A-Za-z0-9_:]*[ \t]*\{/ {
        n = $0; sub(/^namespace[ \t]+/, "", n); sub(/[ \t]*\{.*/, "", n)
        stack[++depth] = n; ns = ns n "::"; next
    }
    /^\}[ \t]*\/\/[ \t]*namespace/ {
        if (anon > 0 && ($0 ~ /namespace[ \t]*$/ || $0 ~ /anonymous|unnamed/)) { anon--; next }
        if (depth > 0) {
            n = stack[depth--]; ns = substr(ns, 1, length(ns) - length(n) - 2)
        } else if (anon > 0) anon--
        next
    }
    anon > 0 { next }
    {
        line = $0
        sub(/^template[ \t]*<.*>[ \t]*/, "", line)
        if (match(line, /^(struct|class|union|enum[ \t]+class|enum[ \t]+struct|enum)[ \t]+/)) {
            rest = substr(line, RLENGTH + 1)
            # alignas(...), [[...]] and __attribute__((...)) before the name
            while (match(rest, /^(alignas\([^)]*\)|\[\[[^]]*\]\]|__attribute__\(\([^)]*\)\))[ \t]+/))
                rest = substr(rest, RLENGTH + 1)
            if (!match(rest, /^[A-Za-z_][A-Za-z0-9_]*(::[A-Za-z_][A-Za-z0-9_]*)*/)) next
            name = substr(rest, 1, RLENGTH); after = substr(rest, RLENGTH + 1)
            sub(/^[ \t]+final/, "", after)
            # A definition opens a body here or on the next line; "X;" and "X : T;" declare.
            if (after ~ /^[ \t]*(:[^;]*)?(\{.*)?$/) print ns name, FILENAME ":" FNR
            next
        }
        if (match(line, /^using[ \t]+[A-Za-z_][A-Za-z0-9_]*[ \t]*=/)) {
            name = line; sub(/^using[ \t]+/, "", name); sub(/[ \t]*=.*/, "", name)
            print ns name, FILENAME ":" FNR
        }
    }')

report=$(printf '%s\n' "$defs" | sed '/^$/d' | sort -u | sort -k1,1 |
    awk '{n[$1]++; at[$1] = at[$1] "  " $2} END {for (k in n) if (n[k] > 1) print k ":" at[k]}')
if [ -n "$report" ]; then
    echo "types defined more than once:" >&2
    echo "$report" >&2
    exit 1
fi
echo "every type has one definition"
