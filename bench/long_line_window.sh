#!/usr/bin/env bash
# A 5 MB page minified onto one line, in the real program of BUILD-DIR under Xvfb with a window
# manager: what the user waits for when opening it, and what one keystroke at its end costs.
# Each round starts the program with the Qt logging rule tivelle.frames.info on (the program
# then logs when each frame is on screen), opens the page through "打开" in the file menu,
# goes to the end of the line with Ctrl+End and types KEYSTROKES letters, one every 150 ms so
# that every letter gets a frame of its own.
# - open wall: from just before the Return that accepts the file name in the open dialog until
#   the first frame of the new document is flushed (the wall clock the program logs); the
#   editor takes keys from then on. xdotool's own start-up before it sends the key is counted.
# - open CPU: CPU time of every thread from that Return until the program is idle again.
# - first key wall: the same for the first letter typed after opening.
# - key wall: from the key event reaching the editor until the frame showing the letter,
#   status bar included, is flushed; the median over the frames (the X server's delivery is
#   not counted).
# - key CPU: CPU time of every thread (/proc/PID/task/*/schedstat) for typing the letters,
#   less what the program spends in the same time when nothing is typed (the caret blinks),
#   per letter; that idle figure is printed too.
# - key at the start wall: the same letters typed at the line's start after Ctrl+Home, the
#   median from key to frame.
# Prints each round and the medians; note the machine's load (uptime) beside the figures.
# Usage: long_line_window.sh BUILD-DIR [ROUNDS] [KEYSTROKES] [PAGE]
# PAGE, when given, is opened instead of the generated page (a real minified file, say).
set -euo pipefail
build="$(cd "$1" && pwd)"
rounds="${2:-3}"
keystrokes="${3:-40}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
pid=""
# shellcheck source=tests/x_session.sh
source "$here/../tests/x_session.sh"
# shellcheck source=bench/window_bench.sh
source "$here/window_bench.sh"
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null || true; stop_x_session; rm -rf "$work"' EXIT

# The page bench/long_line.cpp opens: GBK markup and Chinese text, no line break, 5 MiB.
page="$work/one-line.html"
if [ -n "${4:-}" ]; then
  cp "$4" "$page"
else
  write_generated_page "$page" $((5 << 20)) one-line
fi
start_x_session

median() {
  sort -n | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }'
}

# Prints "OPEN-WALL-MS OPEN-CPU-MS KEY-WALL-MS KEY-CPU-MS" for one round.
measure() {
  local log="$work/program.log"
  (cd "$work" && exec env HOME="$work" QT_LOGGING_RULES="tivelle.frames.info=true" \
    "$build/tivelle") >"$log" 2>&1 &
  pid=$!
  local window
  window="$(wait_for_window "$pid" '^Tivelle网页编辑器 1\.0$' 300)"
  [ -n "$window" ] || { cat "$log" >&2; return 1; }
  wait_until_idle "$pid" 30
  choose_page_to_open "$pid" "$window" "$page"
  wait_until_idle "$pid" 30
  local openCpu openStart
  openCpu="$(cpu_ns "$pid")"
  openStart="$(date +%s%3N)"
  xdotool key Return
  for _ in $(seq 1 600); do
    grep -q 'opened frame at' "$log" && break
    sleep 0.05
  done
  wait_until_idle "$pid" 120
  openCpu=$(($(cpu_ns "$pid") - openCpu))
  local painted
  painted="$(sed -n 's/.*opened frame at \([0-9]*\).*/\1/p' "$log" | head -1)"
  [ -n "$painted" ] || { echo "no frame after opening" >&2; cat "$log" >&2; return 1; }

  xdotool windowactivate --sync "$window"
  xdotool key ctrl+End
  wait_until_idle "$pid" 30
  # The first letter after a load: it may grow the document's buffer and changes the line's
  # layout for the first time. Then a few more before the figures.
  local keysBefore firstKey
  keysBefore="$(grep -c 'key frame' "$log" || true)"
  xdotool type a
  wait_until_idle "$pid" 30
  firstKey="$(grep 'key frame' "$log" | tail -n +"$((keysBefore + 1))" | head -1 | sed 's/.*key frame \([0-9.]*\) ms.*/\1/')"
  xdotool type --delay 150 aaaa
  wait_until_idle "$pid" 30
  local idle typing
  keysBefore="$(grep -c 'key frame' "$log" || true)"
  idle="$(cpu_ns "$pid")"
  sleep "$(awk "BEGIN { print $keystrokes * 0.15 }")"
  idle=$(($(cpu_ns "$pid") - idle))
  typing="$(cpu_ns "$pid")"
  xdotool type --delay 150 "$(head -c "$keystrokes" /dev/zero | tr '\0' a)"
  wait_until_idle "$pid" 60
  typing=$(($(cpu_ns "$pid") - typing))
  local keyWall frames
  frames="$(grep 'key frame' "$log" | tail -n +"$((keysBefore + 1))" | sed 's/.*key frame \([0-9.]*\) ms.*/\1/')"
  # A letter that comes while the one before is still being handled shares its frame.
  if [ "$(echo "$frames" | grep -c .)" -lt $((keystrokes / 2)) ]; then
    echo "only $(echo "$frames" | grep -c .) frames for $keystrokes letters" >&2
    return 1
  fi
  keyWall="$(echo "$frames" | median)"
  # The same letters at the line's start, where the whole line behind the caret moves.
  xdotool key ctrl+Home
  wait_until_idle "$pid" 30
  keysBefore="$(grep -c 'key frame' "$log" || true)"
  xdotool type --delay 150 "$(head -c "$keystrokes" /dev/zero | tr '\0' a)"
  wait_until_idle "$pid" 60
  local startWall
  startWall="$(grep 'key frame' "$log" | tail -n +"$((keysBefore + 1))" \
    | sed 's/.*key frame \([0-9.]*\) ms.*/\1/' | median)"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=""
  awk -v ow=$((painted - openStart)) -v oc="$openCpu" -v fk="$firstKey" -v kw="$keyWall" \
    -v t="$typing" -v i="$idle" -v n="$keystrokes" -v f="$(echo "$frames" | grep -c .)" \
    -v sw="$startWall" \
    'BEGIN { printf "%d %.0f %.1f %.2f %.2f %.2f %d %.2f\n", ow, oc / 1e6, fk, kw, (t - i) / n / 1e6,
             i / n / 1e6, f, sw }'
}

results=()
for ((round = 0; round < rounds; ++round)); do
  results+=("$(measure)")
  echo "round $((round + 1)): ${results[-1]}" >&2
done
medianOf() {
  printf '%s\n' "${results[@]}" | awk -v c="$1" '{ print $c }' | median
}
echo "page: $(stat -c %s "$page") bytes on one line; load: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "rounds (open wall ms, open CPU ms, first key wall ms, key wall ms, key CPU ms," \
  "idle CPU ms in the time of a key, frames for the $keystrokes keys, key at the start wall ms):"
printf '  %s\n' "${results[@]}"
echo "open: $(medianOf 1) ms wall to the first frame, $(medianOf 2) ms CPU until idle"
echo "first keystroke at the end after opening: $(medianOf 3) ms wall key to frame"
echo "keystroke at the end: $(medianOf 4) ms wall key to frame, $(medianOf 5) ms CPU" \
  "(idle: $(medianOf 6) ms CPU in the same time)"
echo "keystroke at the start: $(medianOf 8) ms wall key to frame"
