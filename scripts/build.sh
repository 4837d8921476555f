#!/usr/bin/env bash
# Configures and builds one flavour: "release" (the game) or "test" (sanitizers, warnings as errors).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
flavour="${1:-release}"
case "$flavour" in
  release) dir="$root/build/release"; args=(-DCMAKE_BUILD_TYPE=Release -DCUBEISLES_TESTS=OFF -DCUBEISLES_BENCH=ON) ;;
  test)    dir="$root/build/test"; args=(-DCMAKE_BUILD_TYPE=Debug -DCUBEISLES_WERROR=ON -DCUBEISLES_SANITIZE=ON -DCUBEISLES_BENCH=OFF) ;;
  *) echo "usage: build.sh [release|test]" >&2; exit 2 ;;
esac
cmake -S "$root" -B "$dir" -G Ninja "${args[@]}" >/dev/null
cmake --build "$dir" -j "${JOBS:-$(nproc)}"
