#!/usr/bin/env bash
# Installs what is missing, builds and runs every test; then runs them once more built with
# AddressSanitizer and UndefinedBehaviorSanitizer, runs the loading tests built with
# ThreadSanitizer, runs the random-input run of the window under the first two sanitizers,
# and fuzzes for a bounded time.
# TIVELLE_RANDOM_SECONDS sets how long that random-input run lasts (60 s unless set),
# TIVELLE_RANDOM_SEED its one seed (seed 1 and a seed from the commit's hash unless set),
# TIVELLE_FUZZ_SECONDS how long each fuzzer runs.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
(cd "$root/build" && ctest --output-on-failure)

# Any sanitizer report fails its test: errors abort, leaks make the exit status non-zero.
BUILD_DIR="$root/build-asan" BUILD_TYPE=Debug "$root/scripts/build.sh" -DTIVELLE_SANITIZE=ON
asan_env() {
  export LSAN_OPTIONS="suppressions=$root/scripts/lsan-suppressions.txt:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1"
}
(
  asan_env
  cd "$root/build-asan" && ctest --output-on-failure -E '^tst_random_run$'
)

# Opening and saving a file, and Replace All, run a worker thread: the tests of big files, of
# saving, of cancelling, of failures and of find and replace run with ThreadSanitizer, and any
# report fails them. Qt is not instrumented, so accesses made inside Qt (its own
# image-conversion threads, say) cannot be judged and are ignored; every access from our code
# is checked.
BUILD_DIR="$root/build-tsan" \
  BUILD_TARGETS="tst_document_big tst_document_files tst_document_limits tst_document_save tst_command_hold tst_search" \
  "$root/scripts/build.sh" -DTIVELLE_TSAN=ON
(
  export TSAN_OPTIONS="halt_on_error=1:exitcode=66:ignore_noninstrumented_modules=1"
  cd "$root/build-tsan" && ctest -R '^tst_(document_(big|files|limits|save)|command_hold|search)$' --output-on-failure
)

# The random-input run of the window: 5 s under CTest, a minute each (or as set) here, with
# seed 1 and with a seed taken from the commit's hash, so every commit tries input no run
# tried before. Both seeds are printed; TIVELLE_RANDOM_SEED=N replays a run (and runs only it).
commit_seed() {
  local hash
  hash="$(git -C "$root" rev-parse --short=7 HEAD 2>/dev/null || date +%s | sha1sum)"
  echo $((16#${hash:0:7}))
}
seeds=("${TIVELLE_RANDOM_SEED:-1}")
if [ -z "${TIVELLE_RANDOM_SEED:-}" ]; then
  seeds+=("$(commit_seed)")
fi
echo "random-input runs with the seeds ${seeds[*]}"
for seed in "${seeds[@]}"; do
  (
    asan_env
    cd "$root/build-asan"
    TIVELLE_RANDOM_SEED="$seed" TIVELLE_RANDOM_SECONDS="${TIVELLE_RANDOM_SECONDS:-60}" \
      QT_QPA_PLATFORM=offscreen tests/random_run/tst_random_run
  )
done

"$root/scripts/fuzz.sh" "${TIVELLE_FUZZ_SECONDS:-60}"

# The Debian package, built from the program alone in Release into build-deb/, and Debian's
# checkers on it (lintian, desktop-file-validate, appstreamcli, where installed).
"$root/packaging/deb.sh" --check
