#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running need; only what is missing.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build ccache pkg-config lld
  qt6-base-dev qt6-svg-dev qt6-multimedia-dev qt6-webengine-dev qt6-image-formats-plugins
  qcoro-qt6-dev nlohmann-json3-dev qtkeychain-qt6-dev libquazip1-qt6-dev libicu-dev
  ffmpeg libavutil-dev fonts-noto-cjk
  qt6-translations-l10n
  fonts-lxgw-wenkai fonts-smiley-sans fonts-droid-fallback
  librsvg2-bin zlib1g-dev
  fonts-dejavu-core
  libcpp-httplib-dev libmicrohttpd-dev libsqlite3-dev libssl-dev libqrencode-dev libpotrace-dev
  curl jq xvfb xauth
  clang clang-format libclang-common-14-dev
  python3
  nodejs
  tesseract-ocr tesseract-ocr-chi-sim
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# A node build that brings its own npm (as some machines have) conflicts with Debian's npm package.
if ! command -v npm >/dev/null 2>&1; then missing+=(npm); fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The stand-in service's tool worker: its models ship inside these npm packages. Install scripts stay
# off: onnxruntime-node's would fetch GPU extras from outside, and its CPU library is in the package.
tools="$(cd "$(dirname "$0")/.." && pwd)/service/tools"
if [ ! -f "$tools/node_modules/.package-lock.json" ] || ! cmp -s "$tools/package-lock.json" "$tools/.installed-lock"; then
  (cd "$tools" && npm ci --ignore-scripts --omit=dev --no-audit --no-fund)
  cp "$tools/package-lock.json" "$tools/.installed-lock"
fi
