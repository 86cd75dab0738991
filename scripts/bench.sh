#!/usr/bin/env bash
# Builds in Release into build-release/, runs the benchmarks and measures start-up to the
# mapped window under Xvfb, for the editor and for a bare QScintilla window. Opening 50 MB and
# start-up are measured for the program scripts/run.sh builds (RelWithDebInfo, in build/) as
# well, in the same run. Prints every figure together with the machine it comes from.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-release"
run_build="$root/build"
"$root/scripts/setup.sh"
BUILD_DIR="$build" BUILD_TYPE=Release "$root/scripts/build.sh" -DTIVELLE_BUILD_TESTS=OFF
BUILD_DIR="$run_build" BUILD_TARGETS="tivelle bench_files bare_qscintilla_window" \
  "$root/scripts/build.sh"

echo "== Machine"
echo "cores: $(nproc)"
lscpu | sed -n 's/^Model name: *//p'
free -h | sed -n 's/^Mem: *\([^ ]*\).*/memory: \1/p'
echo "QScintilla: $(ldd "$build/tivelle" | sed -n 's/.*=> \([^ ]*qscintilla[^ ]*\).*/\1/p')"
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"

echo "== Benchmarks (offscreen)"
"$build/bench/tivelle_bench" "$@"
"$build/bench/files/bench_files" "$@"
"$build/bench/tivelle_bench_search" "$@"
"$build/bench/bench_long_line" "$@"
"$build/bench/bench_completion" "$@"
"$build/bench/bench_recovery" "$@"

echo "== Keystrokes with the live preview closed and open (under Xvfb: the web engine draws through OpenGL)"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1600x1000x24" "$build/bench/bench_live_preview" "$@"

echo "== Peak memory while opening 50 MB through the Open code"
QT_QPA_PLATFORM=offscreen "$build/bench/files/open_peak_memory"

# Two rounds in turn, so that both builds see the same load: wall clock, CPU of both threads,
# and the longest the window's events waited (longest_pause_ms), medians of five opens.
echo "== Opening 50 MB, the build of scripts/run.sh (RelWithDebInfo) and the package's (Release)"
for round in 1 2; do
  for dir in "$run_build" "$build"; do
    echo "-- $dir, round $round (load $(cut -d' ' -f1 /proc/loadavg))"
    "$dir/bench/files/bench_files" --benchmark_filter='^open/bytes:52428800/' \
      --benchmark_repetitions=5 --benchmark_report_aggregates_only=true |
      grep -E '_(median|mean) '
  done
done

echo "== Start-up to the mapped window under Xvfb (median of 11 runs each)"
echo "the bare window, then the build of scripts/run.sh, then the package's"
xvfb-run -a -s "-screen 0 1024x768x24" \
  "$root/bench/startup.sh" 11 "$build/bench/bare_qscintilla_window" "$run_build/tivelle" \
  "$build/tivelle"
