#!/usr/bin/env bash
# Installs what the arm64 build needs: Debian's cross compiler, qemu-user to run its programs, and
# the arm64 development packages of the headless game (multiarch); safe to run again. Exits 1 when
# they cannot be installed (no arm64 packages reachable), so that the caller can skip the step.
set -euo pipefail

Native=(g++-aarch64-linux-gnu qemu-user)
# The platform core's libraries and the test framework, for arm64; header-only packages (GLM,
# nlohmann-json, pcg) are the machine's own.
Arm64=(libsdl2-dev libsqlite3-dev libstb-dev libcurl4-openssl-dev libtinygltf-dev libgtest-dev libgmock-dev)

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

missing=()
for p in "${Native[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
for p in "${Arm64[@]}"; do
  dpkg-query -W -f='${Status}' "$p:arm64" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p:arm64")
done
if [ ${#missing[@]} -eq 0 ]; then exit 0; fi

echo "install-arm64: installing ${missing[*]}" >&2
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  $sudo dpkg --add-architecture arm64 || exit 1
fi
$sudo apt-get update || exit 1
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}" || exit 1
