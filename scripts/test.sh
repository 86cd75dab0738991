#!/usr/bin/env bash
# Installs what is missing, builds and runs every test; then runs them once more built with
# AddressSanitizer and UndefinedBehaviorSanitizer, runs the tests that start threads built with
# ThreadSanitizer, runs the random-input run of the window under the first two sanitizers,
# and fuzzes for a bounded time.
# TIVELLE_RANDOM_STEPS sets how many steps that random-input run takes (400 unless set; its
# own outer limit of time stays), TIVELLE_RANDOM_SEED its one seed (seed 1 and a seed from the
# commit's hash unless set),
# TIVELLE_FUZZ_SECONDS how long each fuzzer runs.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Each stage prints when it starts, so a slow run shows where its time went.
stage() { echo "== $1 (${SECONDS} s into the run)"; }
stage "setting up"
"$root/scripts/setup.sh"
stage "building"
"$root/scripts/build.sh"
stage "tests"
(cd "$root/build" && ctest --output-on-failure)

# Any sanitizer report fails its test: errors abort, leaks make the exit status non-zero.
stage "sanitizer build and tests"
BUILD_DIR="$root/build-asan" BUILD_TYPE=Debug "$root/scripts/build.sh" -DTIVELLE_SANITIZE=ON
asan_env() {
  export LSAN_OPTIONS="suppressions=$root/scripts/lsan-suppressions.txt:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1"
}
# The live preview's test is left out here: its rows pass under the sanitizers, but the web
# engine's own teardown fails AddressSanitizer's new/delete type check inside
# libQt6WebEngineCore (~WebContentsAdapter) and leaves leaks from a module already unloaded,
# which no suppression can name. It runs in the plain build above.
(
  asan_env
  cd "$root/build-asan" && ctest --output-on-failure -E '^(tst_random_run|tst_live_preview)$'
)

# The test programs that start threads run with ThreadSanitizer as well, and any report fails
# them: opening and saving a file run a worker thread (big files, saving, cancelling, failures,
# encodings, dropping, the status bar, held commands and the other tests that open or save),
# Replace All and the journal of unsaved text write on workers, the folder search lists, searches
# and replaces on workers of its own, expanding an abbreviation runs its watchdog's thread, the skin kit's test calls the kit from a
# thread of its own, and the page check starts its helper (built without the sanitizers: it runs
# under a memory limit). Qt is not instrumented, so accesses made inside Qt (its own
# image-conversion threads, say) cannot be judged and are ignored; every access from our code is
# checked.
stage "ThreadSanitizer build and tests"
tsan_tests=(tst_abbreviation tst_command_hold tst_completion tst_disk_changes tst_document_big
  tst_document_commands tst_document_files tst_document_limits tst_document_save tst_drop
  tst_encodings tst_folder_search tst_page_check tst_preview tst_qt_texts tst_random_run
  tst_recovery tst_search tst_skin tst_statusbar)
BUILD_DIR="$root/build-tsan" BUILD_TARGETS="${tsan_tests[*]}" "$root/scripts/build.sh" -DTIVELLE_TSAN=ON
# ThreadSanitizer ends a child forked from a program that has threads as soon as the child starts
# one; the children here are QProcess's (the page check's helper, node), which exec their
# program at once, and died so before it (die_after_fork=0 lets them).
(
  export TSAN_OPTIONS="halt_on_error=1:exitcode=66:ignore_noninstrumented_modules=1:die_after_fork=0"
  cd "$root/build-tsan" && ctest -R "^($(IFS='|' && echo "${tsan_tests[*]}"))\$" --output-on-failure
)

# The random-input run of the window: 40 steps under CTest, 400 each (or as set) here, with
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
stage "random-input runs"
echo "random-input runs with the seeds ${seeds[*]}"
for seed in "${seeds[@]}"; do
  (
    asan_env
    cd "$root/build-asan"
    TIVELLE_RANDOM_SEED="$seed" TIVELLE_RANDOM_STEPS="${TIVELLE_RANDOM_STEPS:-400}" \
      QT_QPA_PLATFORM=offscreen tests/random_run/tst_random_run
  )
done

stage "killing the program at random moments"
# The real program killed at random moments and its text recovered, with more seeds than CTest
# runs (TIVELLE_KILL_SEEDS sets them; each takes about half a minute).
python3 "$root/tests/recovery_kill.py" "$root/build/tivelle" ${TIVELLE_KILL_SEEDS:-3 4 5 6}

stage "fuzzing"
"$root/scripts/fuzz.sh" "${TIVELLE_FUZZ_SECONDS:-60}"

# The Debian package, built from the program alone in Release into build-deb/, and Debian's
# checkers on it (lintian, desktop-file-validate, appstreamcli, where installed).
stage "package"
"$root/packaging/deb.sh" --check
stage "done"
