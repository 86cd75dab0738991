#!/usr/bin/env bash
# Prints the median milliseconds from starting a program to its window being mapped.
# Usage: startup.sh RUNS WINDOW-NAME-PATTERN PROGRAM [ARGUMENTS…]; needs an X display.
set -euo pipefail
runs="$1"
pattern="$2"
shift 2

times=()
for ((run = 0; run <= runs; ++run)); do
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 &
  pid=$!
  deadline=$((start + 30000000000))
  until xdotool search --onlyvisible --name "$pattern" >/dev/null 2>&1; do
    if ! kill -0 "$pid" 2>/dev/null || [ "$(date +%s%N)" -gt "$deadline" ]; then
      echo "startup.sh: no window named '$pattern' from $1" >&2
      kill "$pid" 2>/dev/null || true
      exit 1
    fi
    sleep 0.001
  done
  end=$(date +%s%N)
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  # The first run fills the file caches and is left out.
  if [ "$run" -gt 0 ]; then
    times+=($(((end - start) / 1000000)))
  fi
done
printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((${#times[@]} + 1) / 2))p"
