# Sourced by the tool benchmarks' run scripts (root set): the service binary in bin, built when
# missing, and the tool worker's packages, without which they stop (exit 2).
build="${MIVORA_BUILD_DIR:-$root/build}"
bin="$build/service/mivora-service"
if [ ! -x "$bin" ]; then
  [ -f "$build/build.ninja" ] || "$root/scripts/build.sh"
  cmake --build "$build" --target mivora-service
fi
[ -d "$root/service/tools/node_modules" ] || { echo "tool worker missing: run scripts/install-deps.sh" >&2; exit 2; }
