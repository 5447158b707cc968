#!/usr/bin/env bash
# Configures and builds one tree.  Usage: scripts/build.sh [release|sanitize] [extra cmake args]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:-release}
shift || true
case "$kind" in
  release)  dir="$root/build/release";  args=(-DCMAKE_BUILD_TYPE=Release) ;;
  sanitize) dir="$root/build/sanitize"; args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DPV_SANITIZE=ON -DPV_BUILD_BENCH=OFF) ;;
  *) echo "usage: $0 [release|sanitize]" >&2; exit 2 ;;
esac
cmake -S "$root" -B "$dir" -G Ninja -DPV_WERROR=ON "${args[@]}" "$@" >/dev/null
cmake --build "$dir" -j "$(nproc)"
