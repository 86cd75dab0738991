#!/usr/bin/env bash
# Runs inside the X session that end_to_end.sh opened.
set -euo pipefail
exe="$1"
workdir="$(mktemp -d)"
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$workdir"' EXIT
cp "$exe" "$workdir/tivelle"
"$workdir/tivelle" &
pid=$!

window=""
for _ in $(seq 1 100); do
  window="$(xdotool search --name 'Tivelle网页编辑器 1.0' 2>/dev/null | head -n 1 || true)"
  [ -n "$window" ] && break
  sleep 0.1
done
if [ -z "$window" ]; then
  echo "FAIL: the main window did not appear"
  exit 1
fi
echo "main window $window: $(xdotool getwindowname "$window")"
xwininfo -id "$window" | grep -E 'Width|Height'
# The first start in an empty folder writes the hidden skin kit library beside the program.
if ! cmp -s "$workdir/.SkinH_EL.so" "$(dirname "$exe")/skinkit/skinkit.so"; then
  echo "FAIL: the skin kit library was not deployed beside the program"
  exit 1
fi
echo "skin kit library: $(stat -c %s "$workdir/.SkinH_EL.so") bytes"
