#!/usr/bin/env bash
# Sets up the machine, builds the game and runs it; any arguments go to the game (try --help).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" release
exec "$root/build/release/cubeisles" "$@"
