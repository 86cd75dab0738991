#!/usr/bin/env bash
# Installs the Debian packages the editor needs to build, run and test.
# Only missing packages are installed, so a second run is quick.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-base-dev-tools libqt6svg6 qt6-translations-l10n qt6-declarative-dev
  libqscintilla2-qt6-dev libpcre2-dev zlib1g-dev libtidy-dev
  # The live preview's module (never linked into the program itself).
  qt6-webengine-dev
  libbenchmark-dev
  clang libclang-rt-14-dev
  dpkg-dev make patch
  xvfb xdotool x11-utils xauth openbox wmctrl xclip libsm-dev libice-dev
  lintian desktop-file-utils appstream
  fonts-wqy-microhei
  imagemagick python3 python3-pil fonts-dejavu-core
  # The abbreviation test compares the editor's Emmet with the same module under Node.
  nodejs
  # The folder search's benchmark runs beside ripgrep.
  ripgrep
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The patched QScintilla, built once and linked into the program. Without it the build falls
# back to the stock shared library, whose HTML lexer aborts on typed text such as "&<!" and
# whose keystrokes are slower in big documents; TIVELLE_STOCK_QSCINTILLA=1 skips building it.
if [ "${TIVELLE_STOCK_QSCINTILLA:-0}" != 1 ]; then
  "$(dirname "${BASH_SOURCE[0]}")/build-qscintilla.sh" \
    || echo "warning: building QScintilla failed; the stock library is used" >&2
fi
