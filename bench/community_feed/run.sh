#!/usr/bin/env bash
# Community feed pages (GET /v1/moment_posts/latest, 10 a page as the app asks, over 10,000 posts) against catalogue
# pages (GET /v1/templates, 40 a page) of the same service, 50 keep-alive clients each, SECONDS_EACH
# seconds per phase (CLIENTS overrides). Target: the feed's mean time per page at most twice the
# catalogue's.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${MIVORA_BUILD_DIR:-$root/build}"
bin="$build/bench/community_feed/bench_community_feed"
if [ ! -x "$bin" ]; then
  [ -f "$build/build.ninja" ] || "$root/scripts/build.sh"
  cmake --build "$build" --target bench_community_feed
fi
ulimit -n 65536 2>/dev/null || ulimit -n "$(ulimit -Hn)" 2>/dev/null || true
"$bin" "${CLIENTS:-50}" "${SECONDS_EACH:-10}" "${POSTS:-10000}"
