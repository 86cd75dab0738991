#!/usr/bin/env bash
# Logout through X11 session management: the real program under Xvfb with a window manager and
# a session manager of the test's own (tests/session/session_manager.cpp). With unsaved text
# the session's request brings up the save question; 取消 cancels the logout, 否 and 是 let it
# go and the program ends without asking again; without leave to ask the program ends at
# once and its text waits in the journal for the next start.
# Usage: session_logout.sh TIVELLE SESSION_MANAGER. Without the X tools: skipped (status 77).
set -euo pipefail
exe="$1"
manager="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
for tool in Xvfb xdotool openbox wmctrl; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/setup.sh installs it)"
    exit 77
  fi
done
work="$(mktemp -d)"
pid=""
sm_pid=""
# shellcheck source=tests/x_session.sh
source "$here/x_session.sh"
cleanup() {
  if [ -n "$pid" ]; then
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  [ -z "$sm_pid" ] || kill "$sm_pid" 2>/dev/null || true
  stop_x_session
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  [ ! -f "$work/sm.out" ] || sed 's/^/  session manager: /' "$work/sm.out"
  [ ! -f "$work/program.log" ] || sed 's/^/  program: /' "$work/program.log"
  exit 1
}
start_x_session || fail "no X session"
export ICEAUTHORITY="$work/iceauthority"

# Waits up to 10 s for the session manager to print line $1.
expect_line() {
  for _ in $(seq 1 100); do
    grep -qx "$1" "$work/sm.out" && return 0
    sleep 0.1
  done
  fail "the session manager never saw \"$1\""
}

# Types a line at the end of the start-up page of the program's window.
type_line() {
  xdotool windowactivate --sync "$window"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove --window "$window" $((WIDTH / 2)) $((HEIGHT / 2)) click 1
  xdotool key --clearmodifiers ctrl+End
  xdotool type --delay 20 "typed before logout"
  wait_until_idle "$pid" 20 || true
}

# Starts the session manager (interaction style $1) and the program in it, with the state folder
# $2, and types a line into the start-up page.
start_session() {
  rm -f "$work/sm.out" "$work/sm.in"
  mkfifo "$work/sm.in"
  "$manager" "$1" <"$work/sm.in" >"$work/sm.out" 2>&1 &
  sm_pid=$!
  exec 7>"$work/sm.in"
  for _ in $(seq 1 100); do
    grep -q '^SESSION_MANAGER=' "$work/sm.out" && break
    sleep 0.1
  done
  local address
  address="$(sed -n 's/^SESSION_MANAGER=//p' "$work/sm.out")"
  [ -n "$address" ] || fail "the session manager did not start"
  SESSION_MANAGER="$address" XDG_STATE_HOME="$2" "$exe" >"$work/program.log" 2>&1 &
  pid=$!
  window="$(wait_for_window "$pid" '^Tivelle网页编辑器 1\.0$')"
  [ -n "$window" ] || fail "the main window did not appear"
  expect_line registered
  type_line
}

end_session() {
  exec 7>&-
  wait "$sm_pid" 2>/dev/null || true
  sm_pid=""
}

# Waits up to 10 s for the program to end; fails when it does not.
expect_end() {
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "$1: the program did not end after the session told it to"
  wait "$pid" || fail "$1: the program ended with status $?"
  pid=""
}

journals() {
  find "$1" -name '*.tvj' 2>/dev/null | wc -l
}

# The save question, answered by key $2; for 是, the save dialog is given path $3.
logout_answering() {
  echo logout >&7
  expect_line interact-request
  local question
  question="$(wait_for_window "$pid" '^询问$')"
  [ -n "$question" ] || fail "$1: the logout did not ask whether to save"
  xdotool windowactivate --sync "$question" key "$2"
  if [ -n "${3:-}" ]; then
    local dialog
    dialog="$(wait_for_window "$pid" '^另存为$')"
    [ -n "$dialog" ] || fail "$1: 是 did not show the save dialog"
    xdotool windowactivate --sync "$dialog"
    xdotool type --delay 10 "$3"
    xdotool key Return
  fi
}

echo "row 取消: the logout is cancelled and the editor stays with its text"
state="$work/state-cancel"
start_session any "$state"
logout_answering 取消 Escape
expect_line "interact-done 1"
expect_line shutdown-cancelled
sleep 1
kill -0 "$pid" 2>/dev/null || fail "取消: the program ended"
[ "$(journals "$state")" = 1 ] || fail "取消: the unsaved text has no journal"
# The logout is over; a close asks as before.
wmctrl -i -c "$window"
[ -n "$(wait_for_window "$pid" '^询问$')" ] || fail "取消: a later close did not ask"
kill -9 "$pid"
wait "$pid" 2>/dev/null || true
pid=""
end_session

echo "row 否: the text goes, the program ends without asking again"
state="$work/state-no"
start_session any "$state"
logout_answering 否 n
expect_line "interact-done 0"
expect_line "save-yourself-done 1"
expect_line die
expect_end 否
[ "$(journals "$state")" = 0 ] || fail "否: the journal stayed"
end_session

echo "row 是: the text is saved, the program ends without asking again"
state="$work/state-yes"
page="$work/saved.html"
start_session any "$state"
logout_answering 是 Return "$page"
expect_line "interact-done 0"
expect_line die
expect_end 是
grep -q 'typed before logout' "$page" || fail "是: the saved page lacks the typed text"
[ "$(journals "$state")" = 0 ] || fail "是: the journal stayed"
end_session

echo "row without leave to ask: the program ends at once and keeps the text"
state="$work/state-none"
start_session none "$state"
echo logout >&7
expect_line "save-yourself-done 1"
expect_line die
expect_end "no leave to ask"
grep -qx interact-request "$work/sm.out" && fail "no leave to ask: the program asked for it"
[ "$(journals "$state")" = 1 ] || fail "no leave to ask: the text was not kept"
end_session
# The next start offers it.
XDG_STATE_HOME="$state" "$exe" >"$work/program.log" 2>&1 &
pid=$!
question="$(wait_for_window "$pid" '^恢复未保存的内容$' 150)"
[ -n "$question" ] || fail "the next start did not offer the kept text"
kill -9 "$pid"
wait "$pid" 2>/dev/null || true
pid=""

# Without a session manager the session ends the program with a signal: the text is kept, and
# nothing is asked.
for signal in TERM HUP; do
  echo "row SIG$signal: the program ends without asking and keeps the text"
  state="$work/state-$signal"
  XDG_STATE_HOME="$state" "$exe" >"$work/program.log" 2>&1 &
  pid=$!
  window="$(wait_for_window "$pid" '^Tivelle网页编辑器 1\.0$')"
  [ -n "$window" ] || fail "SIG$signal: the main window did not appear"
  type_line
  kill -s "$signal" "$pid"
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "SIG$signal: the program did not end"
  wait "$pid" 2>/dev/null || true
  pid=""
  [ "$(journals "$state")" = 1 ] || fail "SIG$signal: the text was not kept"
done
echo "PASS"
