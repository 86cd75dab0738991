#!/usr/bin/env bash
# Builds QScintilla for Qt 6 from Debian's own source package, the installed version, with
# the patches scripts/qscintilla-*.patch applied in name order:
# - accessibility: its accessibility notifications run only while an accessibility client is
#   active, so a keystroke no longer counts every character from the document start;
# - html-lexer: each line's state also keeps the state the next line starts in and, inside a
#   tag, what the tag has told so far, so styling after an edit starts at the edited line
#   rather than at the start of the tag or script comment it is in (an attribute value of
#   megabytes), with the styles and folds a pass over the whole text gives;
# - long-lines: an edit in a long line measures little more than what it changed: the layout
#   in front of it is kept, and the one behind it is moved, from a place where the line is cut
#   into pieces as before the edit (a tab still ends at its tab stop), which text without blanks
#   (base64) has too where the characters in front do not repeat; a long line is measured
#   by adding up character advances and pair kerning (ligatures and other shaping laid out as
#   usual), and drawing its end no longer walks it from its start, nor drawing its start to
#   its end; x positions are doubles, so the end of a line wider than 2^24 pixels is measured
#   and drawn to the pixel as on a short line;
# - room: the room a document's text and styles take beyond their end is left unfilled, so
#   making the document an opened file goes into, or growing the text for a replacement,
#   costs the window's thread no pass over megabytes of zeros.
# It is built as a release library is meant to be, with NDEBUG: Debian's build keeps the
# library's internal assertions, and the HTML lexer's trips on text a user can type ("&<!"),
# aborting the program where the code after the assertion copes.
# It is a static library, linked into the program, so the program in build/, the one
# `cmake --install` puts in place and the one in the Debian package are the same editor and
# none of them looks for a library in the builder's home folder. The library and the headers
# of the same patched source go to ~/.cache/tivelle/qscintilla-static/{lib,include} (never
# into the repository); CMake links them when present. A second run with the same version,
# patches and flags returns at once.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
prefix="${HOME}/.cache/tivelle/qscintilla-static"
# Debian's hardening flags, as its own build of the library uses.
cxxflags="-fstack-protector-strong -D_FORTIFY_SOURCE=2"
patches=("$root"/scripts/qscintilla-*.patch)
qmake_options=(CONFIG+=release CONFIG+=staticlib DEFINES+=NDEBUG "QMAKE_CXXFLAGS+=$cxxflags")

version="$(dpkg-query -W -f='${Version}' libqscintilla2-qt6-dev)"
stamp="$version $(cat "${patches[@]}" | sha256sum | cut -d' ' -f1) ${qmake_options[*]}"
if [ -f "$prefix/stamp" ] && [ "$(cat "$prefix/stamp")" = "$stamp" ] \
    && [ -e "$prefix/lib/libqscintilla2_qt6.a" ] && [ -e "$prefix/include/Qsci/qsciscintilla.h" ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

# apt-get source needs deb-src entries; derive them from the binary ones when there are none.
has_deb_src() {
  grep -Eqs '^(deb-src |Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
    /etc/apt/sources.list.d/*.sources
}
if ! has_deb_src; then
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
      | $SUDO tee /etc/apt/sources.list.d/tivelle-deb-src.sources >/dev/null
  elif [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list \
      | $SUDO tee /etc/apt/sources.list.d/tivelle-deb-src.list >/dev/null
  fi
  $SUDO apt-get update -qq
fi

work="$prefix.work"
rm -rf "$work"
mkdir -p "$work"
cd "$work"
echo "Building QScintilla $version with its patches (once, into $prefix)"
apt-get source -qq --download-only "qscintilla2=$version"
dpkg-source -x --no-check ./*.dsc source >/dev/null
for patch_file in "${patches[@]}"; do
  patch -s -d source -p1 <"$patch_file"
done
mkdir build
cd build
qmake6 ../source/src/qscintilla.pro "${qmake_options[@]}" >/dev/null
make -s -j2 >/dev/null

rm -rf "$prefix/lib" "$prefix/include"
mkdir -p "$prefix/lib" "$prefix/include"
cp libqscintilla2_qt6.a "$prefix/lib/"
cp -R ../source/src/Qsci "$prefix/include/"
echo "$stamp" >"$prefix/stamp"
rm -rf "$work"
