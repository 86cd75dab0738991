#!/usr/bin/env bash
# One keystroke in the middle of a 50 MB page, in the program `cmake --install` puts in place
# beside the same build's program in build/, so the two figures can be compared: the
# benchmarks in this folder link the libraries and time an editor inside their own process,
# which says nothing about the QScintilla an installed program loads.
# Each round starts the program under Xvfb with a window manager, opens the page through
# "打开" in the file menu, puts the caret in the middle with 转到行 (Ctrl+G), lets it settle and
# types KEYSTROKES letters one at a time; the figure is the program's CPU time per keystroke
# (every thread, from /proc/PID/task/*/schedstat; refresh and repaint included), less what it
# spends in the same time when nothing is typed. The two programs take turns, ROUNDS each;
# prints the median of each.
# Usage: installed_keystroke.sh BUILD-DIR [ROUNDS] [KEYSTROKES]
set -euo pipefail
build="$(cd "$1" && pwd)"
rounds="${2:-3}"
keystrokes="${3:-200}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
pid=""
# shellcheck source=tests/x_session.sh
source "$here/../tests/x_session.sh"
# shellcheck source=bench/window_bench.sh
source "$here/window_bench.sh"
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null || true; stop_x_session; rm -rf "$work"' EXIT

DESTDIR="$work/root" cmake --install "$build" --prefix /usr >/dev/null
installed="$work/root/usr/bin/tivelle"

# The page the other benchmarks generate: GBK markup and Chinese text, CR LF, 50 MB.
page="$work/page.html"
write_generated_page "$page" 50000000
lines="$(wc -l <"$page")"
start_x_session

# Types $2 letters into process $1's focused editor, one at a time; prints the CPU
# nanoseconds it used from the first letter until it settled.
type_letters() {
  local before
  before="$(cpu_ns "$1")"
  xdotool type --delay 20 "$(head -c "$2" /dev/zero | tr '\0' a)"
  wait_until_idle "$1" 600
  echo $(($(cpu_ns "$1") - before))
}

# Prints the CPU milliseconds per keystroke of program $1 in the middle of the page. Closing
# the window saves the page, and the figure counts only when the letters are in its middle.
measure() {
  local copy="$work/round.html" saved="$work/saved.html"
  cp "$page" "$copy"
  (cd "$work" && exec env HOME="$work" "$1") >"$work/program.log" 2>&1 &
  pid=$!
  local window question dialog
  window="$(wait_for_window "$pid" '^Tivelle网页编辑器 1\.0$' 300)"
  [ -n "$window" ] || { cat "$work/program.log" >&2; return 1; }
  wait_until_idle "$pid" 30
  choose_page_to_open "$pid" "$window" "$copy"
  xdotool key Return
  sleep 1
  wait_until_idle "$pid" 120
  xdotool windowactivate --sync "$window"
  xdotool key ctrl+g
  sleep 0.5
  xdotool type "$((lines / 2))"
  xdotool key Return
  wait_until_idle "$pid" 30
  # The first letters after a load may grow the document's buffer once; type them first.
  type_letters "$pid" 5 >/dev/null
  local idle typing
  idle="$(cpu_ns "$pid")"
  sleep "$(awk "BEGIN { print $keystrokes * 0.02 }")"
  wait_until_idle "$pid" 60
  idle=$(($(cpu_ns "$pid") - idle))
  typing="$(type_letters "$pid" "$keystrokes")"
  # Closing saves the page under a new name through the save dialog.
  wmctrl -i -c "$window"
  question="$(wait_for_window "$pid" '^询问$')"
  [ -n "$question" ] || { echo "closing did not ask whether to save" >&2; return 1; }
  xdotool windowactivate --sync "$question" key Return
  dialog="$(wait_for_window "$pid" '^另存为$')"
  [ -n "$dialog" ] || { echo "the save dialog did not show" >&2; return 1; }
  rm -f "$saved"
  xdotool windowactivate --sync "$dialog"
  xdotool type --delay 10 "$saved"
  xdotool key Return
  wait "$pid" || { echo "the program did not end well" >&2; return 1; }
  pid=""
  local typed
  typed="$(sed -n "$((lines / 2))p" "$saved" | grep -o 'a*' | awk '{ if (length > n) n = length } END { print n }')"
  if [ "$typed" != $((keystrokes + 5)) ]; then
    echo "the saved page has $typed letters on line $((lines / 2)), not $((keystrokes + 5))" >&2
    return 1
  fi
  awk "BEGIN { printf \"%.2f\n\", ($typing - $idle) / $keystrokes / 1e6 }"
}

median() {
  sort -n | sed -n "$(((rounds + 1) / 2))p"
}

installedTimes=()
buildTimes=()
for ((round = 0; round < rounds; ++round)); do
  installedTimes+=("$(measure "$installed")")
  buildTimes+=("$(measure "$build/tivelle")")
done
echo "page: $(stat -c %s "$page") bytes, $lines lines; $keystrokes keystrokes in its middle"
echo "installed ($installed): $(printf '%s\n' "${installedTimes[@]}" | median) ms CPU per keystroke (${installedTimes[*]})"
echo "build ($build/tivelle): $(printf '%s\n' "${buildTimes[@]}" | median) ms CPU per keystroke (${buildTimes[*]})"
