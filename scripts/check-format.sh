#!/usr/bin/env bash
# Fails when a tracked or new C++ source file differs from what .clang-format makes of it.
# With --fix it formats them in place instead.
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
