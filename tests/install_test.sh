#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR, checks the desktop entry and the icons, and
# starts the installed program under Xvfb from a folder it cannot write: its window must
# appear, drawn in the skin, and nothing may be written beside it.
# Without the X tools it needs, the test reports itself skipped (exit status 77).
# Usage: install_test.sh BUILD-DIR
set -euo pipefail
build="$1"
for tool in Xvfb xdotool import convert identify; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/setup.sh installs it)"
    exit 77
  fi
done
work="$(mktemp -d)"
xvfb_pid=""
pid=""
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*"
  exit 1
}

root="$work/root"
DESTDIR="$root" cmake --install "$build" --prefix /usr >"$work/install.log"
bin="$root/usr/bin/tivelle"
[ -x "$bin" ] || fail "no program at usr/bin/tivelle"
entry="$root/usr/share/applications/tivelle.desktop"
[ -f "$entry" ] || fail "no desktop entry"
grep -qx 'Name=Tivelle网页编辑器' "$entry" || fail "the entry's name is wrong"
grep -qx 'Exec=tivelle' "$entry" || fail "the entry's command is wrong"
grep -qx 'Categories=Development;TextEditor;WebDevelopment;' "$entry" || fail "wrong categories"
if grep -q '^MimeType=' "$entry" || grep -q '%[fFuU]' "$entry"; then
  fail "the entry claims files"
fi
icons="$root/usr/share/icons/hicolor"
[ -f "$icons/scalable/apps/tivelle.svg" ] || fail "no scalable icon"
for size in 16 22 24 32 48 64 128 256; do
  png="$icons/${size}x${size}/apps/tivelle.png"
  [ -f "$png" ] || fail "no ${size}x${size} icon"
  [ "$(identify -format '%wx%h' "$png")" = "${size}x${size}" ] || fail "$png is not ${size}x${size}"
done
# The installed program carries no run path into the builder's folders.
if readelf -d "$bin" | grep -Eq 'RPATH|RUNPATH'; then
  fail "the installed program has a run path: $(readelf -d "$bin" | grep -E 'RPATH|RUNPATH')"
fi
echo "installed: $(cd "$root" && find . -type f | sort | tr '\n' ' ')"

# The program's folder is closed to writing. Root writes anywhere, so the program then runs
# as nobody.
chmod -R a+rX "$work"
chmod a-w "$root/usr/bin"
home="$work/home"
# The program's temporary folders go with $work even when it is stopped rather than closed.
mkdir -p "$home/tmp"
run_as=()
if [ "$(id -u)" -eq 0 ]; then
  chown nobody "$home" "$home/tmp"
  run_as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi

# An X server without access control, so the program's user needs no key.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -ac 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 1 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"

(cd "$home" && env HOME="$home" TMPDIR="$home/tmp" XDG_RUNTIME_DIR= "${run_as[@]}" "$bin" >"$work/program.log" 2>&1) &
pid=$!
window=""
for _ in $(seq 1 150); do
  window="$(xdotool search --onlyvisible --name '^Tivelle网页编辑器 1\.0$' 2>/dev/null | head -n 1 || true)"
  [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
[ -n "$window" ] || { cat "$work/program.log"; fail "the installed program showed no window"; }
echo "window $window: $(xdotool getwindowname "$window")"

# Skin 5 paints the window's background in its own colour (#e9eef6); Fusion's grey would mean
# unskinned. Two places of bare background: beside the toolbar buttons, below the lists.
sleep 0.5
import -window "$window" "$work/window.png"
for point in 680+60 100+520; do
  colour="$(convert "$work/window.png" -crop "1x1+$point" -format '%[hex:p{0,0}]' info:)"
  echo "background at $point: #$colour"
  [ "$colour" = E9EEF6 ] || fail "the window is not drawn in skin 5"
done
ls -A "$root/usr/bin" | grep -qv '^tivelle$' && fail "something was written beside the program"
echo "PASS"
