#!/usr/bin/env bash
# Runs the installed program as a user would, in two rows: installed by `cmake --install` into
# a temporary DESTDIR, and unpacked from the Debian package that cpack makes of the same build
# (when cpack and dpkg-deb are there). Each row checks what was installed, then starts the
# program under Xvfb with a window manager: its window must appear drawn in the skin, the
# QScintilla inside it must be ours (no libqscintilla2 among its mappings), 检查网页 must find
# its helper and show the check window, and it must survive typing "&<!" (the stock library's
# HTML lexer aborts on it) and a keystroke at the end of a pasted line of 20,000 characters;
# closing it saves the page, which must hold exactly what was typed. Nothing may be written
# beside the program but the skin kit library, and that only where the folder is writable: the
# DESTDIR row runs from a folder closed to writing (as nobody when run as root), the package
# row from a writable one.
# Without the tools it needs, the test reports itself skipped (exit status 77).
# Usage: install_test.sh BUILD-DIR
set -euo pipefail
build="$1"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
for tool in Xvfb openbox wmctrl xdotool xclip import convert identify readelf; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/setup.sh installs it)"
    exit 77
  fi
done
sanitized=0
grep -q '^TIVELLE_SANITIZE:BOOL=ON$' "$build/CMakeCache.txt" && sanitized=1
work="$(mktemp -d)"
pid=""
clipboard_pid=""
# shellcheck source=tests/x_session.sh
source "$here/x_session.sh"
cleanup() {
  [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
  [ -z "$clipboard_pid" ] || kill "$clipboard_pid" 2>/dev/null || true
  stop_x_session
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  exit 1
}

# The files of an installed tree with their checksums.
snapshot() {
  (cd "$1" && find . \( -type f -o -type l \) -print0 | sort -z | xargs -0 sha256sum)
}

check_installed_files() {
  local root="$1" bin="$1/usr/bin/tivelle"
  [ -x "$bin" ] || fail "no program at usr/bin/tivelle"
  local entry="$root/usr/share/applications/tivelle.desktop"
  [ -f "$entry" ] || fail "no desktop entry"
  grep -qx 'Name=Tivelle网页编辑器' "$entry" || fail "the entry's name is wrong"
  grep -qx 'Exec=tivelle' "$entry" || fail "the entry's command is wrong"
  grep -qx 'Categories=Development;TextEditor;WebDevelopment;' "$entry" || fail "wrong categories"
  if grep -q '^MimeType=' "$entry" || grep -q '%[fFuU]' "$entry"; then
    fail "the entry claims files"
  fi
  local icons="$root/usr/share/icons/hicolor"
  [ -f "$icons/scalable/apps/tivelle.svg" ] || fail "no scalable icon"
  for size in 16 22 24 32 48 64 128 256; do
    local png="$icons/${size}x${size}/apps/tivelle.png"
    [ -f "$png" ] || fail "no ${size}x${size} icon"
    [ "$(identify -format '%wx%h' "$png")" = "${size}x${size}" ] || fail "$png is not ${size}x${size}"
  done
  local metainfo="$root/usr/share/metainfo/example.tivelle.Tivelle.metainfo.xml"
  grep -q '<launchable type="desktop-id">tivelle.desktop</launchable>' "$metainfo" \
    || fail "no AppStream metadata naming the desktop entry"
  for page in man/man1/tivelle.1.gz man/zh_CN/man1/tivelle.1.gz; do
    gzip -dc "$root/usr/share/$page" | grep -q '^\.TH TIVELLE 1' || fail "no manual page $page"
  done
  grep -q '^License: GPL-3+$' "$root/usr/share/doc/tivelle/copyright" || fail "no copyright file"
  gzip -dc "$root/usr/share/doc/tivelle/changelog.gz" | grep -q '^tivelle (' || fail "no changelog"
  # The page check's helper, where the program looks for it from its own folder.
  local helper="$root/usr/libexec/tivelle/tivelle-check"
  [ -x "$helper" ] || fail "no page-check helper at usr/libexec/tivelle/tivelle-check"
  # The live preview's module, loaded from beside the helper; the program itself does not
  # link the web engine.
  local module="$root/usr/libexec/tivelle/tivelle-webpreview.so"
  [ -f "$module" ] || fail "no live preview module at usr/libexec/tivelle/tivelle-webpreview.so"
  if readelf -d "$bin" | grep -q 'WebEngine'; then
    fail "the program links the web engine: $(readelf -d "$bin" | grep WebEngine)"
  fi
  # No run path into the builder's folders, and no QScintilla but the one linked in.
  for program in "$bin" "$helper" "$module"; do
    if readelf -d "$program" | grep -Eq 'RPATH|RUNPATH'; then
      fail "$program has a run path: $(readelf -d "$program" | grep -E 'RPATH|RUNPATH')"
    fi
  done
  if readelf -d "$bin" | grep -q 'libqscintilla2'; then
    fail "the program needs a shared QScintilla: $(readelf -d "$bin" | grep libqscintilla2)"
  fi
}

# A line of 20,000 characters, as a minified page has them. Cut in the shell, not by a pipe
# into head: under pipefail printf's SIGPIPE, when head had its bytes first, ended the test
# without a word.
long_line="$(printf '<a href="#p">%s</a> ' $(seq -w 1000 1999))"
long_line="${long_line:0:20000}"
[ "${#long_line}" -eq 20000 ] || fail "the long line has ${#long_line} characters"
printf '%s' "$long_line" >"$work/long-line.txt"
start_x_session || fail "no X session"

# Runs the installed program of row $1 from root $2; $3 is "writable" when the program may
# deploy its skin kit library beside itself.
run_row() {
  local row="$1" root="$2" writable="$3"
  local bin="$root/usr/bin/tivelle" home="$work/home-$row" run_as=()
  echo "== $row"
  check_installed_files "$root"
  # The program's temporary folders go with $work even when it is stopped rather than closed.
  mkdir -p "$home/tmp"
  chmod -R a+rX "$work"
  if [ "$writable" != writable ]; then
    chmod a-w "$root/usr/bin"
    # Root writes anywhere: the program then runs as nobody.
    if [ "$(id -u)" -eq 0 ]; then
      chown nobody "$home" "$home/tmp"
      run_as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    fi
  fi
  snapshot "$root" >"$work/before-$row"

  (cd "$home" && exec env HOME="$home" TMPDIR="$home/tmp" XDG_RUNTIME_DIR= XDG_STATE_HOME= "${run_as[@]}" "$bin") \
    >"$work/program-$row.log" 2>&1 &
  pid=$!
  local window
  window="$(wait_for_window "$pid" '^Tivelle网页编辑器 1\.0$' 150)"
  [ -n "$window" ] || { cat "$work/program-$row.log"; fail "the installed program showed no window"; }
  echo "window $window: $(xdotool getwindowname "$window")"

  if grep -q 'libqscintilla2' "/proc/$pid/maps"; then
    fail "the program loaded a shared QScintilla: $(grep -o '/[^ ]*libqscintilla2[^ ]*' "/proc/$pid/maps" | sort -u)"
  fi

  # Skin 5 paints the window's background in its own colour (#e9eef6); Fusion's grey would
  # mean unskinned. Two places of bare background: beside the toolbar buttons, below the lists.
  wait_until_idle "$pid" 30 || fail "the program did not settle after start-up"
  import -window "$window" "$work/window-$row.png"
  for point in 680+60 100+520; do
    local colour
    colour="$(convert "$work/window-$row.png" -crop "1x1+$point" -format '%[hex:p{0,0}]' info:)"
    echo "background at $point: #$colour"
    [ "$colour" = E9EEF6 ] || fail "the window is not drawn in skin 5"
  done

  # 检查网页 (F7) runs the helper from its installed place: the check window comes, not a
  # message that it cannot be found or started. Escape closes it again.
  xdotool windowactivate --sync "$window"
  xdotool key F7
  local checked
  checked="$(wait_for_window "$pid" '^网页检查$' 150)"
  [ -n "$checked" ] || { cat "$work/program-$row.log"; fail "F7 showed no check window"; }
  xdotool windowactivate --sync "$checked" key Escape
  for _ in $(seq 1 50); do
    [ -z "$(xdotool search --onlyvisible --pid "$pid" --name '^网页检查$' 2>/dev/null)" ] && break
    sleep 0.1
  done
  echo "checked with the installed helper"

  # 实时预览 (Shift+F12) loads the installed module: its window comes, the module is among the
  # process's mappings and the web engine's own process runs (a message that the module or the
  # engine cannot start has the same caption, but no engine behind it). Not in the sanitizers'
  # build: the web engine's own teardown fails their checks (see scripts/test.sh), and the
  # plain build's run covers it.
  if [ "$sanitized" = 1 ]; then
    echo "the live preview is left out in the sanitizers' build"
  else
    xdotool windowactivate --sync "$window"
    xdotool key shift+F12
    local previewed
    previewed="$(wait_for_window "$pid" '^实时预览$' 300)"
    [ -n "$previewed" ] || { cat "$work/program-$row.log"; fail "Shift+F12 showed no preview window"; }
    grep -q '/usr/libexec/tivelle/tivelle-webpreview\.so' "/proc/$pid/maps" ||
      { cat "$work/program-$row.log"; fail "the preview's module was not loaded from its installed place"; }
    for _ in $(seq 1 100); do
      pgrep -P "$pid" -f QtWebEngineProcess >/dev/null && break
      sleep 0.1
    done
    pgrep -P "$pid" -f QtWebEngineProcess >/dev/null ||
      { cat "$work/program-$row.log"; fail "the preview started no web engine"; }
    echo "previewed with the installed module"
  fi

  # Into the editor, after the new page: "&<!" on a line of its own (Escape closes any
  # completion list the "<" opened), then the long line pasted and one more character at
  # its end.
  xdotool windowactivate --sync "$window"
  xdotool mousemove --window "$window" 400 250 click 1
  xdotool key ctrl+End Return
  xdotool type --delay 50 '&<!'
  xdotool key Escape Return
  xclip -quiet -selection clipboard -i "$work/long-line.txt" >/dev/null 2>&1 &
  clipboard_pid=$!
  sleep 0.3
  xdotool key ctrl+v
  wait_until_idle "$pid" 60 || true
  xdotool key End
  xdotool type x
  wait_until_idle "$pid" 60 || true
  kill -0 "$pid" 2>/dev/null || { cat "$work/program-$row.log"; fail "the program ended while typing"; }
  kill "$clipboard_pid" 2>/dev/null || true
  clipboard_pid=""

  # Closing asks whether to save; Yes opens the save dialog, whose name field has the focus.
  local dialog page="$home/page.html"
  dialog="$(close_and_save_as "$pid" "$window" "$page")"
  case "$dialog" in FAIL:*) fail "${dialog#FAIL: }" ;; esac
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "the program did not close after saving"
  local status=0
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || { cat "$work/program-$row.log"; fail "the program exited with status $status"; }
  pid=""

  [ -f "$page" ] || fail "no page was saved"
  local typed
  typed="$(printf '</html>\r\n\r\n&<!\r\n%sx' "$long_line")"
  if [ "$(tail -c "${#typed}" "$page")" != "$typed" ]; then
    tail -c 200 "$page" | od -c | tail -n 8
    fail "the saved page does not end with what was typed"
  fi
  echo "saved $(stat -c %s "$page") bytes ending in what was typed"

  snapshot "$root" >"$work/after-$row"
  local written
  written="$(comm -13 <(sort "$work/before-$row") <(sort "$work/after-$row") | sed 's/^[0-9a-f]*  //')"
  if [ -n "$written" ]; then
    if [ "$writable" = writable ] && [ "$written" = ./usr/bin/.SkinH_EL.so ]; then
      cmp -s "$root/usr/bin/.SkinH_EL.so" "$build/skinkit/skinkit.so" \
        || fail "the deployed skin kit library is not the one built"
      echo "deployed beside the program: .SkinH_EL.so"
    else
      fail "written into the installed tree: $written"
    fi
  fi
  local gone
  gone="$(comm -23 <(sed 's/^[0-9a-f]*  //' "$work/before-$row" | sort) \
    <(sed 's/^[0-9a-f]*  //' "$work/after-$row" | sort))"
  [ -z "$gone" ] || fail "gone from the installed tree: $gone"
  echo "PASS: $row"
}

DESTDIR="$work/destdir" cmake --install "$build" --prefix /usr >"$work/install.log"
run_row destdir "$work/destdir" read-only

if command -v cpack >/dev/null && command -v dpkg-deb >/dev/null; then
  (cd "$build" && cpack -G DEB -B "$work/cpack" >"$work/cpack.log" 2>&1) \
    || { cat "$work/cpack.log"; fail "cpack failed"; }
  dpkg-deb -x "$work"/cpack/*.deb "$work/package"
  run_row package "$work/package" writable
else
  echo "SKIP: the package row (cpack or dpkg-deb is not installed)"
fi
echo "PASS"
