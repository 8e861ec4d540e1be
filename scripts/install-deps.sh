#!/usr/bin/env bash
# Installs every Debian package Tarvane needs to build, run and test; safe to run again.
set -euo pipefail

Packages=(
  # build
  build-essential cmake ninja-build pkg-config git ccache
  # platform: window, input, audio, GL, GUI, fonts, pictures, models
  libsdl2-dev libepoxy-dev libglm-dev libimgui-dev fonts-dejavu-core libstb-dev libtinygltf-dev
  # storage, network, data
  libsqlite3-dev libcurl4-openssl-dev nlohmann-json3-dev libpcg-cpp-dev
  # the reference cloud server and its tests: HTTP server (Boost.Beast), PostgreSQL, cryptography
  libboost-dev libpqxx-dev postgresql libssl-dev
  # fuzzing
  clang libfuzzer-14-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # the cloud server's load benchmark (bench/cloud/run.sh)
  wrk
  # docs: the level chart's SVG turned into the PNG shown in docs/
  librsvg2-bin
  # render tests: a virtual X server with Mesa's software GL
  xvfb xauth libgl1-mesa-dri libglx-mesa0 mesa-utils
  # packaging: manual pages from Markdown and their check, the validators of the desktop entry,
  # the AppStream metadata and the Debian package (dpkg-dev makes the shared-library dependencies)
  go-md2man man-db desktop-file-utils appstream lintian dpkg-dev
)

missing=()
for p in "${Packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

# The arm64 check's cross compiler, emulator and packages; that check is skipped without them.
arm64() {
  bash "$(dirname "$0")/install-arm64.sh" ||
    echo "install-deps: the arm64 packages could not be installed; the arm64 check will be skipped" >&2
}

if [ ${#missing[@]} -eq 0 ]; then
  arm64
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi

echo "install-deps: installing ${missing[*]}" >&2
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
arm64
