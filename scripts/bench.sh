#!/usr/bin/env bash
# Builds in Release into build-release/, runs the benchmarks and measures start-up to the
# mapped window under Xvfb, for the editor and for a bare QScintilla window. Prints every
# figure together with the machine it comes from.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-release"
"$root/scripts/setup.sh"
BUILD_DIR="$build" BUILD_TYPE=Release "$root/scripts/build.sh" -DTIVELLE_BUILD_TESTS=OFF

echo "== Machine"
echo "cores: $(nproc)"
lscpu | sed -n 's/^Model name: *//p'
free -h | sed -n 's/^Mem: *\([^ ]*\).*/memory: \1/p'
echo "QScintilla: $(ldd "$build/tivelle" | sed -n 's/.*=> \([^ ]*qscintilla[^ ]*\).*/\1/p')"

echo "== Benchmarks (offscreen)"
"$build/bench/tivelle_bench" "$@"
"$build/bench/files/bench_files" "$@"
"$build/bench/tivelle_bench_search" "$@"
"$build/bench/bench_long_line" "$@"
"$build/bench/bench_completion" "$@"
"$build/bench/bench_recovery" "$@"

echo "== Peak memory while opening 50 MB through the Open code"
QT_QPA_PLATFORM=offscreen "$build/bench/files/open_peak_memory"

echo "== Start-up to the mapped window under Xvfb (median of 11 runs each)"
xvfb-run -a -s "-screen 0 1024x768x24" \
  "$root/bench/startup.sh" 11 "$build/tivelle" "$build/bench/bare_qscintilla_window"
