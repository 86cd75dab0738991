#!/usr/bin/env bash
# Runs inside the X session that end_to_end.sh opened: starts a window manager and the real
# editor, closes the editor through the window manager, answers the save question with Yes,
# types a path into the save dialog and checks the bytes of the saved file.
set -euo pipefail
exe="$1"
workdir="$(mktemp -d)"
# The program's temporary folders go with $workdir even when it is stopped rather than closed.
mkdir "$workdir/tmp"
export TMPDIR="$workdir/tmp"
pid=""
wm_pid=""
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null || true; [ -z "$wm_pid" ] || kill "$wm_pid" 2>/dev/null || true; rm -rf "$workdir"' EXIT

fail() {
  echo "FAIL: $*"
  exit 1
}

# shellcheck source=tests/x_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/x_session.sh"
# The close request travels the way a close box sends it: to the window manager, which asks
# the window to close (WM_DELETE_WINDOW).
start_window_manager "$workdir/wm.log" || fail "the window manager did not start"

cp "$exe" "$workdir/tivelle"
"$workdir/tivelle" &
pid=$!

window="$(wait_for_window "$pid" '^Tivelle网页编辑器 1\.0$')"
[ -n "$window" ] || fail "the main window did not appear"
echo "main window $window: $(xdotool getwindowname "$window")"
xwininfo -id "$window" | grep -E 'Width|Height'
# The first start in an empty folder writes the hidden skin kit library beside the program.
if ! cmp -s "$workdir/.SkinH_EL.so" "$(dirname "$exe")/skinkit/skinkit.so"; then
  fail "the skin kit library was not deployed beside the program"
fi
echo "skin kit library: $(stat -c %s "$workdir/.SkinH_EL.so") bytes"

target="$workdir/page.html"
dialog="$(close_and_save_as "$pid" "$window" "$target")"
case "$dialog" in FAIL:*) fail "${dialog#FAIL: }" ;; esac

for _ in $(seq 1 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  fail "the editor did not close after saving"
fi
wait "$pid" || fail "the editor exited with status $?"
pid=""

[ -f "$target" ] || fail "no file was written at $target"
expected="$workdir/expected.html"
{
  printf '%s\r\n' '<html>' '<head>' \
    '<meta http-equiv="Content-Type" content="text/html; charset=gb2312">' \
    '<meta name="GENERATOR" content="Vantor">' \
    '<meta http-equiv="ProgId" content="Vantor.Editor.Document">' \
    '<title>New Page 1</title>' '</head>' '' '<body>' '' '</body>' '</html>'
} >"$expected"
if ! cmp "$expected" "$target"; then
  od -c "$target" | head -n 20 || true
  fail "the saved file is not the page skeleton"
fi
echo "saved $(stat -c %s "$target") bytes: the page skeleton"
echo "PASS"
