#!/usr/bin/env bash
# The ten headers that cost the most in a built tree: for every header, the number of compile
# steps that read it (from ninja's dependency log) times its size, which is how often and how much
# the compiler parses it outside a precompiled header.
# Usage: heavy_headers.sh [build folder] [folder the relative paths start from, if it was moved].
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-${MIVORA_BUILD_DIR:-$root/build}}"
origin="${2:-$build}"
ninja -C "$build" -t deps 2>/dev/null | awk -v build="$origin" '
  /^[^ ].*: #deps/ { step = $1; pch = (step ~ /cmake_pch/); next }
  /^    / {
    f = $1
    if (pch || f !~ /\.(h|hpp|hxx)$/ || f ~ /cmake_pch|_autogen/) next
    if (f !~ /^\//) f = build "/" f
    count[f]++
  }
  END { for (f in count) print count[f], f }' |
  while read -r n f; do
    [ -f "$f" ] && echo "$((n * $(stat -c %s "$f") / 1024)) $n $f"
  done | sort -rn | head -n 10 |
  awk '{printf "%8d KB parsed  %4d steps  %s\n", $1, $2, $3}'
