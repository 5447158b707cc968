#!/usr/bin/env bash
# Checks the C++ sources against the repository's .clang-format.
# Usage: scripts/check_format.sh [--changed]
#   (no option) every tracked source;
#   --changed   only the sources changed against HEAD (staged, unstaged and untracked), for a
#               quick look before a commit.
# scripts/format.sh formats them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

if [ "${1:-}" = "--changed" ]; then
    mapfile -t files < <({ git diff --name-only --diff-filter=d HEAD -- '*.cpp' '*.h'
                           git ls-files --others --exclude-standard -- '*.cpp' '*.h'; } | sort -u)
else
    mapfile -t files < <(git ls-files '*.cpp' '*.h')
fi
if [ ${#files[@]} -eq 0 ]; then
    echo "format: no sources to check"
    exit 0
fi

log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! printf '%s\0' "${files[@]}" |
    xargs -0 -n 16 -P "$(nproc)" clang-format --dry-run --Werror 2>"$log"; then
    grep -E '^[^ ].*: (error|warning):' "$log" | cut -d: -f1 | sort -u |
        sed 's/^/not formatted: /' >&2
    echo "run scripts/format.sh to format them" >&2
    exit 1
fi
echo "format: ${#files[@]} sources checked"
