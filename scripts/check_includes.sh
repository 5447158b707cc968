#!/usr/bin/env bash
# Checks that includes run one way, folder by folder: a file may include headers of its own
# folder and of the folders below it, never of a folder above.  The order, bottom to top:
#   base < platform < foundation < paint < events < document < filters < docio < ui
#   < palette < shell
# then the window code of each folder (<folder>/qt/, in the same order), then app/.  The event
# recorder (events/) lies below the document, which owns one; the parts that work on whole
# documents (the players, event files, the layered file, PSD import, clipboard formats and
# file kinds) are docio/, above the filters.
# Engine code (everything outside */qt/ and app/) includes no Qt header and no window code.
# A header of another folder is named from the top of the tree ("document/paper.h"), never
# relative to the including file ("doc/eventplayer.h", "../document/paper.h").
# Inside document/ the same rule holds between its rooms, bottom to top:
#   host < image < undorec < layers < masks < view < pen < fill < text < geometry < oldest
#   < undo < the document itself (the files at the top of document/)
# so the containers never include the document class that owns them.
# tests/ and bench/ may include anything.
# Usage: scripts/check_includes.sh [folder]   (the tree to look at; the repository by default)
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

order=(base platform foundation paint events document filters docio ui palette shell)
declare -A level
for i in "${!order[@]}"; do level[${order[$i]}]=$i; done
qt_base=100
app_level=1000
rooms=(host image undorec layers masks view pen fill text geometry oldest undo)
declare -A room_level
for i in "${!rooms[@]}"; do room_level[${rooms[$i]}]=$i; done
room_top=${#rooms[@]}

# The level of a path (a file of the tree or an included header); empty when it is no folder
# of ours.
level_of() {
    local path=$1 top=${1%%/*} rest=${1#*/}
    if [ "$top" = app ]; then echo $app_level; return; fi
    [ -n "${level[$top]+x}" ] || return 0
    if [ "${rest%%/*}" = qt ]; then echo $((qt_base + level[$top])); else echo "${level[$top]}"; fi
}

# The room of a path inside document/ (outside its qt/ folder); empty for any other path,
# "?" for a sub-folder that is no room.
room_of() {
    local path=$1
    [[ $path == document/* ]] || return 0
    local rest=${path#document/}
    if [[ $rest != */* ]]; then echo $room_top; return; fi
    local sub=${rest%%/*}
    [ "$sub" != qt ] || return 0
    if [ -n "${room_level[$sub]+x}" ]; then echo "${room_level[$sub]}"; else echo "?"; fi
}

bad=0
while IFS= read -r file; do
    case $file in tests/* | bench/*) continue ;; esac
    from=$(level_of "$file")
    [ -n "$from" ] || continue
    from_room=$(room_of "$file")
    if [ "$from_room" = "?" ]; then
        echo "$file: lies in a folder of document/ that is no room of the order" >&2
        bad=1
        continue
    fi
    while IFS=: read -r line inc; do
        if [[ $inc =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
            target=${BASH_REMATCH[1]}
            [[ $target == */* ]] || continue
            if [[ $target == ../* || $target == */../* || $target == ./* ]] ||
                { [ ! -f "$target" ] && [ -f "$(dirname "$file")/$target" ]; }; then
                echo "$file:$line: includes $target relative to its own folder; name it from the top" >&2
                bad=1
                continue
            fi
            to=$(level_of "$target")
            [ -n "$to" ] || continue
            if [ "$to" -gt "$from" ]; then
                echo "$file:$line: includes $target, which lies above it" >&2
                bad=1
            elif [ -n "$from_room" ]; then
                to_room=$(room_of "$target")
                if [ -n "$to_room" ] && [ "$to_room" != "?" ] && [ "$to_room" -gt "$from_room" ]; then
                    echo "$file:$line: includes $target, which lies in a room above it" >&2
                    bad=1
                fi
            fi
        elif [[ $inc =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<(Q[A-Za-z]*)\> ]]; then
            if [ "$from" -lt $qt_base ]; then
                echo "$file:$line: engine code includes the Qt header ${BASH_REMATCH[1]}" >&2
                bad=1
            fi
        fi
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include' "$file" || true)
done < <( (git ls-files -- '*.cpp' '*.h'; git ls-files --others --exclude-standard -- '*.cpp' '*.h') |
    sort -u)

if [ $bad -ne 0 ]; then
    echo "includes must run one way: ${order[*]}, then */qt/, then app/;" \
        "inside document/: ${rooms[*]}, then the document" >&2
    exit 1
fi
echo "includes run one way"
