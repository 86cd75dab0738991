#!/usr/bin/env bash
# Peak memory of the real program of BUILD-DIR opening a generated 50 MB page under Xvfb with
# a window manager, through "打开" in the file menu as a user does: the program's resident
# memory before opening, and its peak (VmHWM) once the page is open and painted and the
# program is idle again. bench/files/open_peak_memory measures the same inside a process of
# its own with no X server; this is the figure the user's system sees.
# Usage: open_memory_window.sh BUILD-DIR [ROUNDS]
set -euo pipefail
build="$(cd "$1" && pwd)"
rounds="${2:-3}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
pid=""
# shellcheck source=tests/x_session.sh
source "$here/../tests/x_session.sh"
# shellcheck source=bench/window_bench.sh
source "$here/window_bench.sh"
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null || true; stop_x_session; rm -rf "$work"' EXIT

# GBK markup and Chinese text, CR LF, 50 MB, as the other benchmarks generate it.
page="$work/page.html"
write_generated_page "$page" 50000000
size="$(stat -c %s "$page")"
start_x_session

# A line of /proc/PID/status in kB.
status_kb() {
  awk -v key="$2:" '$1 == key { print $2 }' /proc/"$1"/status
}

# Prints "BEFORE-MB PEAK-MB" for one round.
measure() {
  (cd "$work" && exec env HOME="$work" "$build/tivelle") >"$work/program.log" 2>&1 &
  pid=$!
  local window before peak
  window="$(wait_for_window "$pid" '^Tivelle网页编辑器 1\.0$' 300)"
  [ -n "$window" ] || { cat "$work/program.log" >&2; return 1; }
  wait_until_idle "$pid" 30
  xdotool windowactivate --sync "$window"
  before="$(status_kb "$pid" VmRSS)"
  choose_page_to_open "$pid" "$window" "$page"
  xdotool key Return
  sleep 1
  wait_until_idle "$pid" 120
  xdotool windowactivate --sync "$window" key ctrl+End
  wait_until_idle "$pid" 60
  peak="$(status_kb "$pid" VmHWM)"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=""
  echo "$((before / 1024)) $((peak / 1024))"
}

for ((round = 0; round < rounds; ++round)); do
  read -r before peak < <(measure)
  awk -v b="$before" -v p="$peak" -v s="$size" 'BEGIN {
    printf "round: %d MB before opening, %d MB peak, %.2f times the file\n", b, p, p * 1048576 / s }'
done
echo "page: $size bytes; load: $(cut -d' ' -f1-3 /proc/loadavg)"
