# Shared by the benchmark scripts that drive the real program under Xvfb: source it after
# tests/x_session.sh.

# Writes the page the benchmarks generate to $1: GBK markup and Chinese text, about $2 bytes;
# rows end in CR LF unless $3 is "one-line".
write_generated_page() {
  python3 - "$1" "$2" "${3:-}" <<'PY'
import sys
path, size_limit, one_line = sys.argv[1], int(sys.argv[2]), sys.argv[3] == 'one-line'
end = '' if one_line else '\r\n'
head = ('<html>{0}<head>{0}<meta http-equiv="Content-Type" content="text/html; '
        'charset=gb2312">{0}<title>产品报表</title>{0}</head>{0}<body>{0}<table '
        'border="1">{0}').format(end)
row = ('<tr><td class="id">{0}</td><td><a href="detail.asp?id={0}">网页编辑器产品说明</a></td>'
       '<td>单价：{1}元</td><td>库存充足，欢迎订购。</td></tr>' + end)
with open(path, 'wb') as out:
    size = out.write(head.encode('gb18030'))
    number = 1
    while size < size_limit:
        size += out.write(row.format(number, number % 997 + 3).encode('gb18030'))
        number += 1
    out.write('</table>{0}</body>{0}</html>{0}'.format(end).encode('gb18030'))
PY
}

# Nanoseconds on the CPU of every thread of process $1.
cpu_ns() {
  cat /proc/"$1"/task/*/schedstat | awk '{ sum += $1 } END { printf "%.0f\n", sum }'
}

# Opens page $3 in program $1's window $2 through the file menu's second item, as a user does,
# and types the name into the open dialog; the Return that accepts it is left to the caller.
# The new page counts as changed, so the program asks whether to save it first: No.
choose_page_to_open() {
  local question dialog
  xdotool windowactivate --sync "$2"
  xdotool mousemove --window "$2" 20 10 click 1
  sleep 0.3
  xdotool key Down Down Return
  question="$(wait_for_window "$1" '^询问$')"
  [ -n "$question" ] || { echo "opening did not ask about the new page" >&2; return 1; }
  xdotool windowactivate --sync "$question" key alt+n
  dialog="$(wait_for_window "$1" '^打开$')"
  [ -n "$dialog" ] || { echo "the open dialog did not show" >&2; return 1; }
  xdotool windowactivate --sync "$dialog"
  xdotool type --delay 10 "$3"
}
