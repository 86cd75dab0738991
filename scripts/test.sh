#!/usr/bin/env bash
# Installs what is missing, builds and runs every test; then runs them once more built with
# AddressSanitizer and UndefinedBehaviorSanitizer, runs the loading tests built with
# ThreadSanitizer, and fuzzes for a bounded time.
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
  cd "$root/build-asan" && ctest --output-on-failure
)

# Opening a file runs a worker thread: the tests of big files, of cancelling and of failures
# run with ThreadSanitizer, and any report fails them. Qt is not instrumented, so accesses
# made inside Qt (its own image-conversion threads, say) cannot be judged and are ignored;
# every access from our code is checked.
BUILD_DIR="$root/build-tsan" BUILD_TARGETS="tst_document_big tst_document_files" \
  "$root/scripts/build.sh" -DTIVELLE_TSAN=ON
(
  export TSAN_OPTIONS="halt_on_error=1:exitcode=66:ignore_noninstrumented_modules=1"
  cd "$root/build-tsan" && ctest -R '^tst_document_(big|files)$' --output-on-failure
)

"$root/scripts/fuzz.sh" "${TIVELLE_FUZZ_SECONDS:-60}"
