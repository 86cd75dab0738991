#!/usr/bin/env bash
# Builds the fuzzers with clang into build-fuzz/ and runs each for the given number of
# seconds (60 by default). Inputs that fail are written to build-fuzz/ as crash-*/leak-*.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
build="$root/build-fuzz"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTIVELLE_BUILD_TESTS=OFF -DTIVELLE_FUZZ=ON >/dev/null
cmake --build "$build" --target fuzz_bytecount fuzz_decoder fuzz_running_size

export LSAN_OPTIONS="suppressions=$root/scripts/lsan-suppressions.txt:print_suppressions=0"
cd "$build"
for fuzzer in fuzz/fuzz_bytecount fuzz/decoder/fuzz_decoder fuzz/editor/fuzz_running_size; do
  name="$(basename "$fuzzer")"
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  "$build/$fuzzer" -max_total_time="$seconds" -print_final_stats=1 "$corpus"
done
