#!/usr/bin/env bash
# Fuzzes the readers of outside text (island templates, the level catalogue, settings) with libFuzzer,
# built with clang, AddressSanitizer and UndefinedBehaviorSanitizer in build/fuzz. Optional and apart from
# the test command, which needs neither clang nor this script; the packages it needs are installed on
# first use. Each target starts from its seeds in tests/fuzz/corpus/<reader> and keeps what it finds in
# build/fuzz/corpus/<reader>; an input that breaks a check is written to build/fuzz/artifacts/. Copy such
# an input, once fixed, into tests/fuzz/corpus/<reader> so that the ordinary tests replay it.
#
#   usage: scripts/fuzz.sh [SECONDS per target, default 300] [island|levels|settings ...]
#   JOBS=N sets the build's parallelism (default 8); the targets run one after another.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-300}"
shift || true
readers=("$@")
[ ${#readers[@]} -eq 0 ] && readers=(island levels settings)

bash "$root/scripts/install-deps.sh" fuzz
dir="$root/build/fuzz"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCUBEISLES_FUZZ=ON -DCUBEISLES_SANITIZE=ON -DCUBEISLES_TESTS=OFF -DCUBEISLES_BENCH=OFF >/dev/null
cmake --build "$dir" -j "${JOBS:-8}" --target FuzzIslandTemplate FuzzLevels FuzzSettings

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
status=0
for reader in "${readers[@]}"; do
  case "$reader" in
    island) target=FuzzIslandTemplate; dict=IslandTemplate.dict; max_len=65536 ;;
    levels) target=FuzzLevels; dict=Levels.dict; max_len=8192 ;;
    settings) target=FuzzSettings; dict=Settings.dict; max_len=4096 ;;
    *) echo "fuzz.sh: unknown reader $reader (island, levels or settings)" >&2; exit 2 ;;
  esac
  mkdir -p "$dir/corpus/$reader" "$dir/artifacts"
  echo "fuzz.sh: $target for $seconds s"
  # -timeout catches an input that takes seconds (a check gone quadratic), -rss_limit_mb one that eats memory.
  "$dir/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$max_len" \
    -dict="$root/tools/fuzz/$dict" -artifact_prefix="$dir/artifacts/$reader-" -print_final_stats=1 \
    "$dir/corpus/$reader" "$root/tests/fuzz/corpus/$reader" || status=1
done
exit $status
