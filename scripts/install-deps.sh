#!/usr/bin/env bash
# Installs every Debian 12 package that building, running and testing Pictova needs
# (with --bench also what the benchmarks compare against). The browser tests'
# node packages (npm ci) come only with --tests: building, running and
# installing the program do without them.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

WITH_TESTS=0
WITH_BENCH=0
for arg in "$@"; do
  case "$arg" in
    --tests) WITH_TESTS=1 ;;
    --bench) WITH_BENCH=1 ;;
    *) echo "usage: $0 [--tests] [--bench]" >&2; exit 2 ;;
  esac
done

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache lld
  qt6-base-dev qt6-base-dev-tools qt6-image-formats-plugins libgl-dev
  librsvg2-dev zlib1g-dev libpugixml-dev libzip-dev libpolyclipping-dev libgif-dev libgumbo-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
  chromium
  fonts-dejavu-core fonts-liberation2
  locales
  zip unzip python3 libxml2-utils
  python3-html5lib python3-pil
  clang libclang-rt-14-dev
  libimage-exiftool-perl
  desktop-file-utils shared-mime-info qt6-l10n-tools dbus-daemon
  unicode-data
  librsvg2-bin
  xclip
  xdotool imagemagick
  openbox x11-utils
  python3-shapely
  libreoffice-writer-nogui
)
# make bench: Inkscape, the second peer the cold render of the peer slide is
# timed against (bench/speed_bench.cpp); not needed to build or test.
if [ "$WITH_BENCH" = 1 ]; then
  PACKAGES+=(inkscape)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

if [ "${#missing[@]}" -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The number-format tests run under a German locale (comma as decimal separator).
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  echo "Generating de_DE.UTF-8"
  $SUDO sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen >/dev/null
fi

if [ "$WITH_TESTS" = 0 ]; then
  exit 0
fi

# The browser tests drive chromium through playwright-core (tests/browser),
# which needs Node 18 or newer: Debian's nodejs and npm only when no such
# node is present, then the pinned packages of the lock file.
node_major() { node -p 'process.versions.node.split(".")[0]' 2>/dev/null || echo 0; }
if [ "$(node_major)" -lt 18 ] || ! command -v npm >/dev/null 2>&1; then
  echo "Installing: nodejs npm"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends nodejs npm
fi
BROWSER_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")/../tests/browser" && pwd)"
if [ "$(cd "$BROWSER_DIR" && node -p 'require("playwright-core/package.json").version' 2>/dev/null)" != \
     "$(cd "$BROWSER_DIR" && node -p 'require("./package.json").dependencies["playwright-core"]')" ]; then
  echo "Installing the browser test packages (npm ci)"
  (cd "$BROWSER_DIR" && npm ci --ignore-scripts --no-audit --no-fund)
fi
