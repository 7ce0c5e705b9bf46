#!/usr/bin/env bash
# Fails when a tracked or new C++ source file differs from what .clang-format makes of it, or when
# scripts/scan-source.py finds a capturing lambda inside a co_await or a QtConcurrent call without a
# pool. With --fix it formats the files in place instead (the scan's findings are fixed by hand).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' | while read -r f; do [ -f "$f" ] && echo "$f"; done)
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
if ! clang-format --dry-run -Werror "${files[@]}" 2>/tmp/mivora-format.$$; then
  grep -E '^[^ ].*: error:' /tmp/mivora-format.$$ | cut -d: -f1 | sort -u | sed 's/^/badly formatted: /'
  rm -f /tmp/mivora-format.$$
  echo "format check failed: run scripts/check-format.sh --fix" >&2
  exit 1
fi
rm -f /tmp/mivora-format.$$
# the scan must still catch what its fixtures hold, then find nothing in the tree
if ! python3 scripts/scan-source.py --self-test tests/data/source_scan; then
  echo "source scan misses its fixtures in tests/data/source_scan" >&2
  exit 1
fi
if ! python3 scripts/scan-source.py; then
  echo "source scan failed: name a capturing lambda before its co_await; give QtConcurrent a WorkPools pool" >&2
  exit 1
fi
