#!/usr/bin/env bash
# Installs what is missing, builds and runs every test (the fuzzers first, for a bounded time,
# when clang is present; then the CTest suites). Exits non-zero on any failure.
# The tests build in a folder of their own (build-test/, or MIVORA_BUILD_DIR) with lighter flags
# (-O1 -g1; the test code itself -O0 -g1 in every build), so they and run.sh's build/ never
# rebuild each other's objects. Each phase prints its time, and a summary of all of them closes
# the log.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export MIVORA_BUILD_DIR="${MIVORA_BUILD_DIR:-$root/build-test}"
export MIVORA_BUILD_FLAVOUR="${MIVORA_BUILD_FLAVOUR:-test}"
build="$MIVORA_BUILD_DIR"

summary=()
phase() { # name command...
  local name="$1" start rc=0
  shift
  echo "== phase $name"
  start=$(date +%s)
  "$@" || rc=$?
  local took=$(($(date +%s) - start))
  summary+=("$(printf '%-13s %4dm%02ds%s' "$name" $((took / 60)) $((took % 60)) "$([ $rc -eq 0 ] || echo "  (failed, exit $rc)")")")
  echo "== phase $name: ${took}s$([ $rc -eq 0 ] || echo ", failed (exit $rc)")"
  return $rc
}
print_summary() {
  echo "== phase times"
  local line
  for line in "${summary[@]}"; do echo "   $line"; done
}
trap print_summary EXIT

phase install "$root/scripts/install-deps.sh"
phase format "$root/scripts/check-format.sh"
phase build "$root/scripts/build.sh"
if [ -x "$root/scripts/fuzz.sh" ]; then
  phase fuzz-build "$root/scripts/fuzz.sh" build
  phase fuzz-run "$root/scripts/fuzz.sh" run
fi
export QT_QPA_PLATFORM=offscreen
cd "$build"
phase tests ctest --output-on-failure --parallel "$(nproc)" --timeout 600
