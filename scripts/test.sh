#!/usr/bin/env bash
# Sets up the machine, builds the test flavour (ASan + UBSan, warnings as errors) and runs every test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" test
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Tests that open a window need a display; a private Xvfb server gives them one.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir "$root/build/test" --output-on-failure -j "$(nproc)"
fi
exec ctest --test-dir "$root/build/test" --output-on-failure -j "$(nproc)"
