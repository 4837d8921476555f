#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need, only when one is missing.
# Runs apt-get directly as root and through sudo otherwise, so it works on a fresh machine either way.
# With the argument "fuzz" it also installs what scripts/fuzz.sh needs (clang and its libFuzzer).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git python3
  libsdl2-dev libsdl2-mixer-dev libgles-dev libegl-dev libgl1-mesa-dri
  libbullet-dev libsqlite3-dev libcurl4-openssl-dev nlohmann-json3-dev libfmt-dev libstb-dev libglm-dev
  libcpp-httplib-dev libssl-dev openssl libgtest-dev libgmock-dev libbenchmark-dev
  fonts-open-sans xvfb xauth chromium
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev ffmpeg
)
if [ "${1:-}" = "fuzz" ]; then
  packages+=(clang libclang-rt-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "install-deps: these packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
