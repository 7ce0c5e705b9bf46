#!/usr/bin/env bash
# Configures (Ninja + ccache) and builds into build/ (MIVORA_BUILD_DIR). With target names as
# arguments builds only those (run.sh: the app and the service); without, the default target:
# the app, the service, the tests. Benchmarks are built by their own run.sh.
# MIVORA_BUILD_FLAVOUR=test configures a new folder with the lighter test flags (see test.sh).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${MIVORA_BUILD_DIR:-$root/build}"
type="${MIVORA_BUILD_TYPE:-RelWithDebInfo}"
jobs="${MIVORA_BUILD_JOBS:-$(nproc)}"

# ccache: the precompiled headers need this sloppiness to be cached at all, and paths relative to
# the checkout let clones in other folders share the cache.
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime,locale}"
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
  export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
else
  launcher=()
fi

if [ ! -f "$build/build.ninja" ]; then
  flags=()
  if [ "${MIVORA_BUILD_FLAVOUR:-}" = "test" ]; then
    # Tests: less optimisation and line tables only; asserts as in the release build. The line
    # tables are compressed (-gz): some sixty test binaries each link the whole app, and
    # uncompressed they fill several gigabytes of disk.
    flags=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -gz -DNDEBUG")
  fi
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${launcher[@]}" "${flags[@]}"
fi
if [ "$#" -gt 0 ]; then
  cmake --build "$build" --parallel "$jobs" --target "$@"
else
  cmake --build "$build" --parallel "$jobs"
fi
