#!/usr/bin/env bash
# Starts the real editor under a file-size limit (ulimit -f) in an X session with a window
# manager, makes its document bigger than the limit and saves it over an existing file. The
# write past the limit must fail as a write does, not end the program: the editor lives on,
# reports the failure in its message box, and the old file keeps its bytes. Nothing here
# touches the program's signals. Without the X tools it needs, the test reports itself
# skipped (exit status 77).
# Usage: file_size_limit.sh EXECUTABLE
set -euo pipefail
exe="$1"
if [ "${2:-}" != --in-session ]; then
  for tool in xvfb-run xdotool wmctrl openbox; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIP: $tool is not installed (scripts/setup.sh installs it)"
      exit 77
    fi
  done
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "${BASH_SOURCE[0]}" "$exe" --in-session
fi

work="$(mktemp -d)"
# The program's temporary folders go with $work, since the program is stopped at the end.
mkdir "$work/tmp"
export TMPDIR="$work/tmp"
pid=""
wm_pid=""
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null || true; [ -z "$wm_pid" ] || kill "$wm_pid" 2>/dev/null || true; rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*"
  exit 1
}

alive() {
  kill -0 "$pid" 2>/dev/null
}

# shellcheck source=tests/x_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
start_window_manager "$work/wm.log" || fail "the window manager did not start"

folder="$work/pages"
mkdir "$folder"
target="$folder/page.html"
printf 'old page\r\n' >"$target"
cp "$target" "$work/old.html"

# 2 KiB for this program only: the new page is about 250 bytes, the document saved below
# about 3 KB.
limit_kb=2
cp "$exe" "$work/tivelle"
(
  ulimit -f "$limit_kb"
  exec "$work/tivelle" >"$work/program.log" 2>&1
) &
pid=$!

window="$(wait_for_window "$pid" '^Tivelle网页编辑器 1\.0$')"
[ -n "$window" ] || { cat "$work/program.log"; fail "the main window did not appear"; }
echo "main window $window under ulimit -f $limit_kb"

# The page thirteen times: a click into the editor (the middle of the window), select all,
# copy, then paste at the end twelve times.
xdotool windowactivate --sync "$window"
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --window "$window" $((WIDTH / 2)) $((HEIGHT / 2)) click 1
xdotool key --clearmodifiers ctrl+a ctrl+c ctrl+End
for _ in $(seq 1 12); do
  xdotool key --clearmodifiers ctrl+v
done

dialog="$(close_and_save_as "$pid" "$window" "$target")"
case "$dialog" in FAIL:*) fail "${dialog#FAIL: }" ;; esac
# The file dialog asks whether to replace the file, in a box of its own caption; "y" is its
# Yes button's key.
replace="$(wait_for_window "$pid" '^另存为$' 100 "$dialog")"
[ -n "$replace" ] || fail "the save dialog did not ask to replace the file"
xdotool windowactivate --sync "$replace" key y

failure="$(wait_for_window "$pid" '^保存$')"
alive || { cat "$work/program.log"; fail "the editor ended while it saved past the file-size limit"; }
[ -n "$failure" ] || fail "no message reported the failed save"
echo "failure reported in window $failure: $(xdotool getwindowname "$failure")"
cmp "$work/old.html" "$target" || fail "the old file was changed"
leftovers="$(ls -A "$folder" | grep -vx 'page.html' || true)"
[ -z "$leftovers" ] || fail "the failed save left files behind: $leftovers"

# Once the message is closed, the window stays: the close waited for a save that failed.
xdotool windowactivate --sync "$failure" key Return
sleep 0.5
alive || fail "the editor ended after the message"
xdotool search --onlyvisible --pid "$pid" --name '^Tivelle网页编辑器 1\.0$' >/dev/null ||
  fail "the main window went away"
echo "PASS"
