#!/usr/bin/env bash
# Start-up of the editor against a bare QScintilla window: milliseconds from starting the
# program to its window being mapped, the two measured in turn so that both see the same
# machine load. Prints the median of each and their ratio; needs an X display.
# Usage: startup.sh RUNS EDITOR BARE-WINDOW
set -euo pipefail
runs="$1"
editor="$2"
bare="$3"

# Milliseconds until a window whose name matches $1 shows for the program $2.
measure() {
  local start pid deadline end
  start=$(date +%s%N)
  "$2" >/dev/null 2>&1 &
  pid=$!
  deadline=$((start + 30000000000))
  until xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; do
    if ! kill -0 "$pid" 2>/dev/null || [ "$(date +%s%N)" -gt "$deadline" ]; then
      echo "startup.sh: no window named '$1' from $2" >&2
      kill "$pid" 2>/dev/null || true
      return 1
    fi
    sleep 0.001
  done
  end=$(date +%s%N)
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo $(((end - start) / 1000000))
}

median() {
  sort -n | sed -n "$((($runs + 1) / 2))p"
}

# The first round fills the file caches and is left out.
measure '^Tivelle' "$editor" >/dev/null
measure '^bare QScintilla window$' "$bare" >/dev/null
editorTimes=()
bareTimes=()
for ((run = 0; run < runs; ++run)); do
  editorTimes+=("$(measure '^Tivelle' "$editor")")
  bareTimes+=("$(measure '^bare QScintilla window$' "$bare")")
done
editorMedian=$(printf '%s\n' "${editorTimes[@]}" | median)
bareMedian=$(printf '%s\n' "${bareTimes[@]}" | median)
echo "editor: $editorMedian ms"
echo "bare QScintilla window: $bareMedian ms"
echo "ratio: $(awk "BEGIN { printf \"%.2f\", $editorMedian / $bareMedian }")"
