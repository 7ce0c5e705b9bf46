#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in a build dir of their own and runs each for a bounded
# time (MIVORA_FUZZ_SECONDS, 60 by default). A crash or a failed round trip stops with an error and
# leaves the input under build-fuzz/findings/. Without clang it only says so.
# "fuzz.sh build" only builds, "fuzz.sh run" only runs (test.sh times the two apart).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ not found, fuzzers not run"
  exit 0
fi
build="${MIVORA_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${MIVORA_FUZZ_SECONDS:-60}"
step="${1:-all}"
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime,locale}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
if [ "$step" != "run" ]; then
  if [ ! -f "$build/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DMIVORA_FUZZ=ON -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
  fi
  cmake --build "$build" --target fuzz_card_document fuzz_svg_path fuzz_envelope fuzz_api_records \
    fuzz_zip_unpacker
fi
[ "$step" != "build" ] || exit 0

mkdir -p "$build/findings"
# Each fuzzer is one process on one core, so they run side by side, as many at once as there are
# cores: the phase takes one or a few time boxes instead of five. Each writes its summary and exit
# status to files of its own, printed in order once all are done.
at_once="${MIVORA_FUZZ_JOBS:-$(nproc)}"
names=()
run() { # name seeds dict max_len
  local name="$1" seeds="$2" dict="$3" max_len="$4"
  local corpus="$build/corpus/$name" rc=0
  mkdir -p "$corpus"
  {
    echo "fuzz: $name for ${seconds}s"
    "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len="$max_len" -dict="$dict" -print_final_stats=1 \
      -artifact_prefix="$build/findings/$name-" "$corpus" "$seeds" 2>"$build/fuzz_$name.log" || rc=$?
    if [ "$rc" -ne 0 ]; then
      tail -n 40 "$build/fuzz_$name.log"
      echo "fuzz: $name found a fault"
    else
      grep -E "stat::number_of_executed_units|Done" "$build/fuzz_$name.log" | tail -n 2 || true
    fi
  } >"$build/fuzz_$name.out" 2>&1
  echo "$rc" >"$build/fuzz_$name.rc"
}
start() { # name seeds dict max_len
  while [ "$(jobs -rp | wc -l)" -ge "$at_once" ]; do wait -n || true; done
  rm -f "$build/fuzz_$1.rc"
  names+=("$1")
  run "$@" &
}
start card_document "$root/tests/data/card" "$root/fuzz/card_document.dict" 16384
start svg_path "$root/fuzz/seeds/svg_path" "$root/fuzz/svg_path.dict" 4096
start envelope "$root/fuzz/seeds/envelope" "$root/fuzz/card_document.dict" 8192
start api_records "$root/fuzz/seeds/api_records" "$root/fuzz/card_document.dict" 8192
start zip_unpacker "$root/fuzz/seeds/zip" "$root/fuzz/zip.dict" 65536
wait
failed=0
for name in "${names[@]}"; do
  cat "$build/fuzz_$name.out"
  [ "$(cat "$build/fuzz_$name.rc" 2>/dev/null || echo 1)" = "0" ] || failed=1
done
exit "$failed"
