# Functions for driving the real program under Xvfb, sourced by the install test and the
# benchmark of the installed program. The caller sets $work (a folder it removes) and calls
# stop_x_session from its exit trap.

xvfb_pid=""
wm_pid=""

# An X server without access control, so a program run as another user needs no key, and a
# window manager, so windows are activated and closed the way a desktop does it.
start_x_session() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -ac 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 1 300); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  [ -s "$work/display" ] || { echo "Xvfb did not start"; return 1; }
  export DISPLAY=":$(cat "$work/display")"
  start_window_manager "$work/wm.log"
}

# A window manager in the X session already open; sets wm_pid. Usage: start_window_manager LOG
start_window_manager() {
  local attempt
  for attempt in 1 2 3; do
    openbox --sm-disable >"$1" 2>&1 &
    wm_pid=$!
    for _ in $(seq 1 300); do
      wmctrl -m >/dev/null 2>&1 && return 0
      kill -0 "$wm_pid" 2>/dev/null || break
      sleep 0.1
    done
    # Now and then openbox does not come up; another start does.
    echo "the window manager did not start, try $attempt of 3; its log:" >&2
    cat "$1" >&2
    kill "$wm_pid" 2>/dev/null || true
    wait "$wm_pid" 2>/dev/null || true
  done
  echo "the window manager did not start"
  return 1
}

# Safe in an exit trap under set -e: a process that has already ended is no error, and the X
# server must go even then, or it keeps the caller's output open.
stop_x_session() {
  if [ -n "$wm_pid" ]; then kill "$wm_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  return 0
}

# Prints the id of a visible window of process $1 whose caption matches $2 and whose id is none
# of the ones after $3, waiting up to $3 tenths of a second (100 unless given); prints nothing
# when none shows or the process ends.
wait_for_window() {
  local pid="$1" pattern="$2" tenths="${3:-100}" found="" id
  shift $(($# < 3 ? $# : 3))
  for _ in $(seq 1 "$tenths"); do
    for id in $(xdotool search --all --onlyvisible --pid "$pid" --name "$pattern" 2>/dev/null); do
      case " $* " in
      *" $id "*) ;;
      *) found="$id" && break ;;
      esac
    done
    [ -n "$found" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "$found"
}

# CPU time the process $1 has used so far, in clock ticks (user and system).
cpu_ticks() {
  awk '{ print $14 + $15 }' "/proc/$1/stat"
}

# Waits until process $1 has used no CPU for half a second (up to $2 seconds, 60 unless given):
# its work on the last input is done.
wait_until_idle() {
  local before after
  for _ in $(seq 1 $((${2:-60} * 2))); do
    before="$(cpu_ticks "$1")" || return 1
    sleep 0.5
    after="$(cpu_ticks "$1")" || return 1
    [ "$before" = "$after" ] && return 0
  done
  return 1
}

# Closes window $2 of process $1 through the window manager, answers the save question with
# Yes and types path $3 into the save dialog (its file-name field has the focus); prints the
# save dialog's id, or a line starting "FAIL:" when a window did not show.
close_and_save_as() {
  wmctrl -i -c "$2"
  local question dialog
  question="$(wait_for_window "$1" '^询问$')"
  [ -n "$question" ] || { echo "FAIL: closing did not ask whether to save"; return; }
  xdotool windowactivate --sync "$question" key Return
  dialog="$(wait_for_window "$1" '^另存为$')"
  [ -n "$dialog" ] || { echo "FAIL: Yes did not show the save dialog"; return; }
  xdotool windowactivate --sync "$dialog"
  xdotool type --delay 10 "$3"
  xdotool key Return
  echo "$dialog"
}
