#!/usr/bin/env bash
# Clean build: a fresh copy of the tree (tracked and untracked files, no build folders) configured
# and built in a temporary folder with ccache off, as scripts/build.sh builds it (RelWithDebInfo,
# the default target). Prints the wall time, user + system CPU time and the 15 slowest steps, then
# the ratio of CPU time against the tree before the build work (measured once, below).
# TWO_CORES=1 also times a clean scripts/test.sh pinned to two cores (taskset -c 0,1) on another
# fresh copy (target: under 60 minutes). JOBS sets the parallel jobs (default: all cores).
# KEEP_GOING=1 builds on past failed steps and counts them (the figures are then a lower bound).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
jobs="${JOBS:-$(nproc)}"
# Commit 87a7752, 8 cores, clean RelWithDebInfo build with no ccache hits: 136 CPU-minutes of user
# time plus 48 of system time.
baseline_commit=87a7752
baseline_cpu_min=184

work="$(mktemp -d "${TMPDIR:-/tmp}/mivora-build-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT

copy_tree() { # destination
  mkdir -p "$1"
  (cd "$root" && git ls-files -z --cached --others --exclude-standard |
    grep -zvE '^(build[^/]*|run|test-output)/' | xargs -0 tar -c --no-recursion -f -) | tar -x -C "$1"
}

export CCACHE_DISABLE=1
src="$work/src"
copy_tree "$src"
cd "$work"
t0=$(date +%s.%N)
cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$work/configure.log"
t1=$(date +%s.%N)
echo "configure: $(awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.1f", b-a}') s"

keep=()
[ "${KEEP_GOING:-0}" = "1" ] && keep=(-- -k 0)
/usr/bin/time -f "%e %U %S" -o "$work/time.txt" cmake --build "$work/build" --parallel "$jobs" "${keep[@]}" \
  >"$work/build.log" || {
  if [ ${#keep[@]} -eq 0 ]; then
    tail -n 30 "$work/build.log"
    echo "build failed"
    exit 1
  fi
  echo "failed steps (not in the figures): $(grep -c '^FAILED' "$work/build.log")"
  grep '^FAILED' "$work/build.log" | head -n 20
}
tail -n 1 "$work/time.txt" >"$work/time.last" && mv "$work/time.last" "$work/time.txt"
read -r wall user sys <"$work/time.txt"
steps=$(grep -c '^\[' "$work/build.log" || true)
cpu_min=$(awk -v u="$user" -v s="$sys" 'BEGIN {printf "%.1f", (u+s)/60}')
echo "build: $steps steps, -j$jobs on $(nproc) cores"
echo "wall time: $(awk -v w="$wall" 'BEGIN {printf "%.1f min", w/60}')"
echo "CPU time: user $(awk -v u="$user" 'BEGIN {printf "%.1f", u/60}') min + system $(awk -v s="$sys" 'BEGIN {printf "%.1f", s/60}') min = $cpu_min min"
echo "baseline (commit $baseline_commit): $baseline_cpu_min CPU-minutes"

echo "15 slowest steps (s):"
# .ninja_log v5: start end mtime output hash; one line per output, so one step per hash.
awk -F'\t' 'NR > 1 && !seen[$5]++ {printf "%8.1f  %s\n", ($2-$1)/1000, $4}' "$work/build/.ninja_log" |
  sort -rn | head -n 15

echo "steps' time by part (min):"
# The same log, summed by folder and kind of step.
awk -F'\t' 'NR > 1 && !seen[$5]++ {
    o = $4; sub("^" build "/", "", o); part = o; sub(/\/.*/, "", part); kind = "compile"
    if (o ~ /autogen\/timestamp$/) kind = "moc"
    else if (o ~ /\.gch$/) kind = "pch"
    else if (o !~ /\.o$/) kind = "link/other"
    t[part "  " kind] += ($2 - $1) / 60000
  } END { for (k in t) printf "%8.1f  %s\n", t[k], k }' build="$work/build" "$work/build/.ninja_log" | sort -rn

if [ "${TWO_CORES:-0}" = "1" ]; then
  copy_tree "$work/two"
  t0=$(date +%s)
  (cd "$work/two" && MIVORA_BUILD_DIR="$work/two/build-test" MIVORA_FUZZ_BUILD_DIR="$work/two/build-fuzz" \
    MIVORA_BUILD_JOBS=2 taskset -c 0,1 scripts/test.sh >"$work/test.log" 2>&1) ||
    { tail -n 30 "$work/test.log"; echo "test.sh failed"; }
  t1=$(date +%s)
  sed -n '/== phase times/,$p' "$work/test.log"
  echo "scripts/test.sh on two cores, clean: $(((t1 - t0) / 60)) min $(((t1 - t0) % 60)) s (target < 60 min)"
fi

echo "ratio clean-build-cpu/baseline: $(awk -v c="$cpu_min" -v b="$baseline_cpu_min" 'BEGIN {printf "%.2f", c/b}') (target <= 0.5)"
