#!/usr/bin/env bash
# Installs what is missing, builds, starts the stand-in service and opens the app.
# Stopping the app stops the service. Arguments go to the app:
#   scripts/run.sh --gallery   also opens the gallery of styles, controls, dialogs and the
#                              phone-layout pages (Ctrl+Shift+G closes and opens it again)
# MIVORA_SERVICE_PORT picks the service's port (8787), MIVORA_BUILD_DIR the build folder (build/).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
build="${MIVORA_BUILD_DIR:-$root/build}"
if [ ! -x "$build/src/app/mivora" ]; then
  echo "Building the app and the stand-in service: the first build takes several minutes."
fi
"$root/scripts/build.sh" mivora mivora-service

port="${MIVORA_SERVICE_PORT:-8787}"
service="$build/service/mivora-service"
service_pid=""
if [ -x "$service" ]; then
  data="$root/run/service-data"
  mkdir -p "$data"
  chmod 700 "$root/run" "$data" # the service refuses a data folder that others can read
  log="$root/run/service.log"
  # --start-tools: the tool worker loads its models now, not on the first 抠图 or 歌单识别
  "$service" --data "$data" --port "$port" --host 127.0.0.1 --demo-space --start-tools >>"$log" 2>&1 &
  service_pid=$!
  # Wait until it answers, so the app's first requests find it.
  for _ in $(seq 1 50); do
    if curl -sf -o /dev/null "http://127.0.0.1:$port/api/v1/settings"; then break; fi
    if ! kill -0 "$service_pid" 2>/dev/null; then
      echo "mivora-service did not start (port $port in use?); see $log" >&2
      tail -n 5 "$log" >&2
      exit 1
    fi
    sleep 0.1
  done
  echo "mivora-service on http://127.0.0.1:$port (log: $log; SMS codes and QR confirm addresses appear there)"
  export MIVORA_API_HOST="http://127.0.0.1:$port"
fi
cleanup() { if [ -n "$service_pid" ]; then kill "$service_pid" 2>/dev/null || true; fi; }
trap cleanup EXIT INT TERM

# As root the web engine refuses to start sandboxed and would end the app; the app itself never
# turns the sandbox off, so only this script does, and says so.
if [ "$(id -u)" = "0" ] && [ -z "${QTWEBENGINE_DISABLE_SANDBOX:-}" ]; then
  echo "Running as root: setting QTWEBENGINE_DISABLE_SANDBOX=1 (web views run without the Chromium sandbox)."
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: starting the app under Xvfb."
  exec_prefix=(xvfb-run -a -s "-screen 0 1920x1200x24")
else
  exec_prefix=()
fi
"${exec_prefix[@]}" "$build/src/app/mivora" "$@"
