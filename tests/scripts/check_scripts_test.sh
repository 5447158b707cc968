#!/usr/bin/env bash
# Each check script is run on a small tree of its own: once clean, then with one deliberate
# violation of each kind it must catch.  Prints "N passed, N failed" and fails on a miss.
set -uo pipefail
scripts=$(cd "$(dirname "$0")/../../scripts" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0

# A fresh tree with a clean base: a header and a source in two folders.
fresh() {
    rm -rf "$work/t" && mkdir -p "$work/t/foundation" "$work/t/document" "$work/t/events/doc"
    cd "$work/t" || exit 1
    git init -q . && git config user.email t@t && git config user.name t
    printf 'struct sPoint {\n    int x;\n};\n' >foundation/point.h
    printf '#include "foundation/point.h"\nclass TPaper {\n};\n' >document/paper.h
    printf '#include "document/paper.h"\nnamespace {\nstruct Local {};\n}  // namespace\n' \
        >document/paper.cpp
    printf 'struct Player {};\n' >events/doc/player.h
    git add -A && git commit -qm base
}

# expect <ok|fail> <script> <what> [the script's argument; the tree by default]
expect() {
    local want=$1 script=$2 what=$3 arg=${4:-$work/t} got
    if bash "$scripts/$script" "$arg" >/dev/null 2>&1; then got=ok; else got=fail; fi
    if [ "$got" = "$want" ]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAILED: $script on $what: expected $want, got $got"
    fi
}

fresh; expect ok check_types.sh "a clean tree"
fresh; expect ok check_includes.sh "a clean tree"

fresh; printf 'struct alignas(16) sPoint {\n};\n' >document/pointa.h; git add -A
expect fail check_types.sh "a second definition with alignas"
fresh; printf 'template <class T> struct Box {\n};\n' >foundation/box.h
printf 'template <class T> struct Box { T v; };\n' >document/box2.h; git add -A
expect fail check_types.sh "a one-line template defined twice"
fresh; printf 'struct sPoint {\n};\n' >document/use.cpp; git add -A
expect fail check_types.sh "a second definition in a .cpp"
fresh; printf 'namespace {\nstruct sPoint {\n};\n}  // namespace\n' >document/local.cpp; git add -A
expect ok check_types.sh "a file-local type in an unnamed namespace"
fresh; printf 'namespace platform {\nstruct sPoint {\n};\n}  // namespace platform\n' >document/ns.h
git add -A; expect ok check_types.sh "a type of the same name in a named namespace"
fresh; printf 'class TPaper {\n};\n' >document/untracked.h
expect fail check_types.sh "a second definition in a file git does not track yet"
fresh; printf 'using sPoint = int;\n' >document/alias.h; git add -A
expect fail check_types.sh "an alias with the name of a type"

fresh; printf '#include "document/paper.h"\n' >foundation/up.cpp; git add -A
expect fail check_includes.sh "an upward include"
fresh; printf '#include "../document/paper.h"\n' >events/doc/rel.cpp; git add -A
expect fail check_includes.sh "an include through .."
fresh; mkdir -p events && printf '#include "doc/player.h"\n' >events/rel.cpp; git add -A
expect fail check_includes.sh "an include relative to the file's folder"
fresh; printf '#include <QWidget>\n' >document/view.cpp; git add -A
expect fail check_includes.sh "a Qt header in engine code"
fresh; printf '#include "document/paper.h"\n' >foundation/newup.cpp
expect fail check_includes.sh "an upward include in a file git does not track yet"
fresh; mkdir -p document/layers document/undo
printf '#include "document/undo/undomngrex.h"\n' >document/layers/layerdata.h
printf 'struct CUndoMngrEx {};\n' >document/undo/undomngrex.h; git add -A
expect fail check_includes.sh "a room of document/ that includes a room above it"
fresh; mkdir -p document/layers && printf '#include "document/paper.h"\n' >document/layers/up.h
git add -A; expect fail check_includes.sh "a room of document/ that includes the document"
fresh; mkdir -p document/layers document/undo
printf '#include "document/layers/layerdata.h"\n' >document/undo/undomngrex.h
printf 'struct CLayerData {};\n' >document/layers/layerdata.h
printf '#include "document/undo/undomngrex.h"\n' >document/paper2.cpp; git add -A
expect ok check_includes.sh "rooms of document/ that include the rooms below them"
fresh; mkdir -p document/misc && printf 'struct CMisc {};\n' >document/misc/misc.h; git add -A
expect fail check_includes.sh "a folder of document/ that is no room"

# inc <file> <header>...: a file that includes the headers (appended when it exists).
inc() {
    local f=$1 h
    shift
    for h in "$@"; do printf '#include "%s"\n' "$h" >>"$f"; done
}
cycles() { expect "$1" check_unit_cycles.sh "$2" "$work/t/document"; }

fresh; cycles ok "a clean tree"
fresh; inc document/paper_fill.cpp document/paper.h document/fill.h foundation/point.h
inc document/fill.h document/layer.h; inc document/fill.cpp document/fill.h document/layer.h
inc document/layer.h foundation/point.h; git add -A
cycles ok "units that include each other one way, and a unit's own files"
fresh; inc document/layer.h foundation/point.h; inc document/layer_undo.cpp document/undo.h
inc document/undo.cpp document/layer.h; git add -A
cycles fail "a cycle of two units through a file of a unit's own"
fresh; inc document/a.h document/b.h; inc document/b.cpp document/c.h
inc document/c.h foundation/point.h; inc document/c_x.cpp document/a.h; git add -A
cycles fail "a cycle of three units"
fresh; inc document/layer.h document/paper.h; git add -A; inc document/paper_layer.cpp document/layer.h
cycles fail "a cycle through a file git does not track yet"
fresh; mkdir -p document/image && inc document/image/paper.h document/paper.h; git add -A
cycles ok "a unit of the same name in a sub-folder"
fresh; inc foundation/point.cpp document/paper.h; git add -A
cycles ok "an include from another folder"

echo "check scripts: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
