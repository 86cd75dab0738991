#!/usr/bin/env bash
# Start-up of one or more builds of the editor against a bare QScintilla window: milliseconds
# from starting the program to its window being mapped, the programs measured in turn, round
# after round, so that all see the same machine load. Prints for each program the median wall
# clock and the median CPU time its threads used until then, and for each editor the ratio of
# its median to the bare window's; needs an X display.
# Usage: startup.sh RUNS BARE-WINDOW EDITOR [EDITOR...]
set -euo pipefail
runs="$1"
bare="$2"
shift 2
editors=("$@")

# "WALL CPU" in milliseconds until a window whose name matches $1 shows for the program $2.
measure() {
  local start pid deadline end cpu
  start=$(date +%s%N)
  "$2" >/dev/null 2>&1 &
  pid=$!
  deadline=$((start + 30000000000))
  until xdotool search --onlyvisible --pid "$pid" --name "$1" >/dev/null 2>&1; do
    if ! kill -0 "$pid" 2>/dev/null || [ "$(date +%s%N)" -gt "$deadline" ]; then
      echo "startup.sh: no window named '$1' from $2" >&2
      kill "$pid" 2>/dev/null || true
      return 1
    fi
    sleep 0.001
  done
  end=$(date +%s%N)
  cpu=$(awk '{ sum += $1 } END { printf "%.0f", sum / 1e6 }' /proc/"$pid"/task/*/schedstat)
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo "$(((end - start) / 1000000)) $cpu"
}

# The median of the numbers on standard input.
median() {
  sort -n | sed -n "$((($runs + 1) / 2))p"
}

programs=("$bare" "${editors[@]}")
names=('^bare QScintilla window$')
for _ in "${editors[@]}"; do names+=('^Tivelle'); done

# The first round fills the file caches and is left out.
for i in "${!programs[@]}"; do
  measure "${names[$i]}" "${programs[$i]}" >/dev/null
done
declare -A wall cpu
for ((run = 0; run < runs; ++run)); do
  for i in "${!programs[@]}"; do
    read -r w c < <(measure "${names[$i]}" "${programs[$i]}")
    wall[$i]+="$w "
    cpu[$i]+="$c "
  done
done

bareMedian=$(printf '%s\n' ${wall[0]} | median)
for i in "${!programs[@]}"; do
  wallMedian=$(printf '%s\n' ${wall[$i]} | median)
  cpuMedian=$(printf '%s\n' ${cpu[$i]} | median)
  line="${programs[$i]}: $wallMedian ms (CPU $cpuMedian ms)"
  if [ "$i" -gt 0 ]; then
    line+=", ratio to the bare window $(awk "BEGIN { printf \"%.2f\", $wallMedian / $bareMedian }")"
  fi
  echo "$line"
done
