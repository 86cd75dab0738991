#!/usr/bin/env bash
# Installs what is missing, builds and runs every test; then runs them once more built with
# AddressSanitizer and UndefinedBehaviorSanitizer, and fuzzes for a bounded time.
# TIVELLE_RANDOM_SECONDS sets how long the random-input run of the window lasts under the
# sanitizers (60 s unless set), TIVELLE_FUZZ_SECONDS how long each fuzzer runs.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
(cd "$root/build" && ctest --output-on-failure)

# Any sanitizer report fails its test: errors abort, leaks make the exit status non-zero.
BUILD_DIR="$root/build-asan" BUILD_TYPE=Debug "$root/scripts/build.sh" -DTIVELLE_SANITIZE=ON
(
  export LSAN_OPTIONS="suppressions=$root/scripts/lsan-suppressions.txt:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1"
  cd "$root/build-asan"
  ctest --output-on-failure -E '^tst_random_run$'
  # The random-input run of the window: 5 s under CTest, a minute (or as set) here.
  TIVELLE_RANDOM_SECONDS="${TIVELLE_RANDOM_SECONDS:-60}" QT_QPA_PLATFORM=offscreen \
    tests/random_run/tst_random_run
)

"$root/scripts/fuzz.sh" "${TIVELLE_FUZZ_SECONDS:-60}"
