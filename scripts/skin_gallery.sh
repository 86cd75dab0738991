#!/usr/bin/env bash
# Renders the main window (with the file dialog and the Edit menu open) in each of the 33
# skins under Xvfb, into OUTPUT (default build/gallery): skin-01.png … skin-33.png, and a
# contact sheet contact-sheet.jpg. With --docs it also refreshes the README pictures in docs/.
#   scripts/skin_gallery.sh [--docs] [OUTPUT] [SKIN_NUMBER…]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
docs=0
if [ "${1:-}" = "--docs" ]; then
  docs=1
  shift
fi
out="${1:-$root/build/gallery}"
[ $# -gt 0 ] && shift
"$root/scripts/setup.sh"
"$root/scripts/build.sh" >/dev/null
mkdir -p "$out"
xvfb-run -a -s "-screen 0 1040x600x24" "$root/build/tools/skin_gallery" "$out" "$@"

# The contact sheet: every skin, numbered and named.
labels=()
for png in "$out"/skin-??.png; do
  n="$(basename "$png" .png)"
  n="${n#skin-}"
  name="$(sed -n 's/^name=//p' "$root/resources/skins/$n.she" | head -n 1)"
  labels+=(-label "$n $name" "$png")
done
montage "${labels[@]}" -font /usr/share/fonts/truetype/wqy/wqy-microhei.ttc -pointsize 15 \
  -geometry 300x173+5+5 -tile 6x -background "#f4f4f4" -quality 74 "$out/contact-sheet.jpg"

if [ "$docs" = 1 ]; then
  mkdir -p "$root/docs/skins"
  convert "$out/skin-05.png" -strip "$root/docs/skins/skin-05.png"
  cp "$out/contact-sheet.jpg" "$root/docs/skins/contact-sheet.jpg"
fi
echo "gallery in $out"
