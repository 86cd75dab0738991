#!/usr/bin/env bash
# Peak memory of the real program of BUILD-DIR opening a generated 50 MB page under Xvfb with
# a window manager, through "打开" in the file menu as a user does: the program's resident
# memory before opening, and its peak (VmHWM) once the page is open and painted and the
# program is idle again. bench/files/open_peak_memory measures the same inside a process of
# its own with no X server; this is the figure the user's system sees.
# Usage: open_memory_window.sh BUILD-DIR [ROUNDS]
set -euo pipefail
build="$(cd "$1" && pwd)"
rounds="${2:-3}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
pid=""
# shellcheck source=tests/x_session.sh
source "$here/../tests/x_session.sh"
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; stop_x_session; rm -rf "$work"' EXIT

# GBK markup and Chinese text, CR LF, 50 MB, as the other benchmarks generate it.
page="$work/page.html"
python3 - "$page" <<'PY'
import sys
head = ('<html>\r\n<head>\r\n<meta http-equiv="Content-Type" content="text/html; '
        'charset=gb2312">\r\n<title>产品报表</title>\r\n</head>\r\n<body>\r\n<table '
        'border="1">\r\n')
row = ('<tr><td class="id">{0}</td><td><a href="detail.asp?id={0}">网页编辑器产品说明</a></td>'
       '<td>单价：{1}元</td><td>库存充足，欢迎订购。</td></tr>\r\n')
with open(sys.argv[1], 'wb') as out:
    size = out.write(head.encode('gb18030'))
    number = 1
    while size < 50 * 1000 * 1000:
        size += out.write(row.format(number, number % 997 + 3).encode('gb18030'))
        number += 1
    out.write('</table>\r\n</body>\r\n</html>\r\n'.encode('gb18030'))
PY
size="$(stat -c %s "$page")"
start_x_session

# A line of /proc/PID/status in kB.
status_kb() {
  awk -v key="$2:" '$1 == key { print $2 }' /proc/"$1"/status
}

# Prints "BEFORE-MB PEAK-MB" for one round.
measure() {
  (cd "$work" && exec env HOME="$work" "$build/tivelle") >"$work/program.log" 2>&1 &
  pid=$!
  local window question dialog before peak
  window="$(wait_for_window "$pid" '^Tivelle网页编辑器 1\.0$' 300)"
  [ -n "$window" ] || { cat "$work/program.log" >&2; return 1; }
  wait_until_idle "$pid" 30
  xdotool windowactivate --sync "$window"
  before="$(status_kb "$pid" VmRSS)"
  # The file menu's second item; the new page counts as changed, so the program asks whether
  # to save it first: No.
  xdotool mousemove --window "$window" 20 10 click 1
  sleep 0.3
  xdotool key Down Down Return
  question="$(wait_for_window "$pid" '^询问$')"
  [ -n "$question" ] || { echo "opening did not ask about the new page" >&2; return 1; }
  xdotool windowactivate --sync "$question" key alt+n
  dialog="$(wait_for_window "$pid" '^打开$')"
  [ -n "$dialog" ] || { echo "the open dialog did not show" >&2; return 1; }
  xdotool windowactivate --sync "$dialog"
  xdotool type --delay 10 "$page"
  xdotool key Return
  sleep 1
  wait_until_idle "$pid" 120
  xdotool windowactivate --sync "$window" key ctrl+End
  wait_until_idle "$pid" 60
  peak="$(status_kb "$pid" VmHWM)"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=""
  echo "$((before / 1024)) $((peak / 1024))"
}

for ((round = 0; round < rounds; ++round)); do
  read -r before peak < <(measure)
  awk -v b="$before" -v p="$peak" -v s="$size" 'BEGIN {
    printf "round: %d MB before opening, %d MB peak, %.2f times the file\n", b, p, p * 1048576 / s }'
done
echo "page: $size bytes; load: $(cut -d' ' -f1-3 /proc/loadavg)"
