#!/usr/bin/env bash
# Checks that the units of one folder include each other without a cycle.  A unit is a file name
# up to its first '_' and without its extension, together with its sub-folder: document/paper.h,
# document/paper.cpp and document/paper_fill.cpp are the unit "paper"; document/image/blockvmtc_view.h is
# "image/vmtc".  A unit includes another when one of its headers or sources (tracked or new and
# not ignored) has a line #include "<folder>/..." naming a file of the other.  Includes within a
# unit and of other folders are not looked at.  Every cycle is printed with its units and, for
# one loop through them, the include line of each step.
# Usage: scripts/check_unit_cycles.sh [folder]   (a folder of a git tree; document/ of the
# repository by default)
set -euo pipefail
folder=${1:-$(cd "$(dirname "$0")/.." && pwd)/document}
[ -d "$folder" ] || { echo "no folder $folder" >&2; exit 2; }
folder=$(cd "$folder" && pwd)
root=$(git -C "$folder" rev-parse --show-toplevel)
root=$(cd "$root" && pwd)
name=${folder#"$root"/}
[ "$name" != "$folder" ] || { echo "$folder is the top of its tree, not a folder in it" >&2; exit 2; }
cd "$root"

(git ls-files -- "$name/*.h" "$name/*.cpp"
    git ls-files --others --exclude-standard -- "$name/*.h" "$name/*.cpp") | sort -u |
    python3 -c '
import collections, os, re, sys

name = sys.argv[1]
prefix = name + "/"
include = re.compile(r"^\s*#\s*include\s*\"([^\"]+)\"")

def unit(path):
    rel = path[len(prefix):]
    folder, base = os.path.split(rel)
    base = os.path.splitext(base)[0].split("_", 1)[0]
    return os.path.join(folder, base) if folder else base

files = [f for f in sys.stdin.read().splitlines() if f and os.path.isfile(f)]
edges = collections.defaultdict(dict)  # unit -> {unit: "file:line"}
units = set()
for f in files:
    u = unit(f)
    units.add(u)
    with open(f, encoding="utf-8", errors="replace") as src:
        for n, line in enumerate(src, 1):
            m = include.match(line)
            if not m or not m.group(1).startswith(prefix):
                continue
            v = unit(m.group(1))
            if v != u:
                edges[u].setdefault(v, "%s:%d" % (f, n))
                units.add(v)

# Strongly connected components (Tarjan, without recursion).
index, low, on, stack, comps, counter = {}, {}, set(), [], [], [0]
for start in sorted(units):
    if start in index:
        continue
    work = [(start, iter(sorted(edges[start])))]
    index[start] = low[start] = counter[0]; counter[0] += 1
    stack.append(start); on.add(start)
    while work:
        u, it = work[-1]
        for v in it:
            if v not in index:
                index[v] = low[v] = counter[0]; counter[0] += 1
                stack.append(v); on.add(v)
                work.append((v, iter(sorted(edges[v]))))
                break
            if v in on:
                low[u] = min(low[u], index[v])
        else:
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[u])
            if low[u] == index[u]:
                comp = []
                while True:
                    w = stack.pop(); on.discard(w); comp.append(w)
                    if w == u:
                        break
                if len(comp) > 1:
                    comps.append(sorted(comp))

# One shortest loop from the first unit of a component back to it, inside the component.
def loop(comp):
    inside, first = set(comp), comp[0]
    came, queue = {first: None}, collections.deque([first])
    while queue:
        u = queue.popleft()
        for v in sorted(edges[u]):
            if v not in inside:
                continue
            if v == first:
                path = [u]
                while came[path[-1]] is not None:
                    path.append(came[path[-1]])
                path.reverse()
                return path + [first]
            if v not in came:
                came[v] = u
                queue.append(v)
    return [first]

for comp in sorted(comps):
    print("cycle of %d units in %s/: %s" % (len(comp), name, " ".join(comp)), file=sys.stderr)
    path = loop(comp)
    for a, b in zip(path, path[1:]):
        print("  %s -> %s  (%s)" % (a, b, edges[a][b]), file=sys.stderr)
if comps:
    print("the units of %s/ must include each other one way" % name, file=sys.stderr)
    sys.exit(1)
print("the units of %s/ include each other without a cycle" % name)
' "$name"
