#!/usr/bin/env bash
# Builds the Debian package: the program, its page-check helper and its preview module alone, in Release with
# Debian's hardening flags, into build-deb/ (or $BUILD_DIR), then cpack. With --check, runs
# Debian's checkers on the result: lintian on the package (its manual-page check runs man over
# both pages), desktop-file-validate on the desktop entry and appstreamcli on the AppStream
# metadata, as the package holds them.
# Any error fails, and so does any lintian warning.
# A checker that is not installed is skipped with a note (scripts/setup.sh installs them).
# Usage: packaging/deb.sh [--check]   → build-deb/tivelle_<version>_<arch>.deb
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build-deb}"
check=0
[ "${1:-}" = --check ] && check=1

# Debian's build flags with every hardening feature (bindnow included), given on each run so
# a folder configured before keeps up with them.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(cd "$root" && dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"
BUILD_DIR="$build" BUILD_TYPE=Release BUILD_TARGETS="tivelle tivelle-check tivelle-webpreview" "$root/scripts/build.sh" \
  -DTIVELLE_BUILD_TESTS=OFF -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
  -DCMAKE_MODULE_LINKER_FLAGS="$ldflags"
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB >cpack.log 2>&1) || { cat "$build/cpack.log"; exit 1; }
deb="$(ls "$build"/*.deb)"
echo "package: $deb"
[ "$check" = 1 ] || exit 0

status=0
unpacked="$(mktemp -d)"
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"

if command -v lintian >/dev/null; then
  echo "== lintian"
  lintian --fail-on error,warning --display-info "$deb" || status=1
else
  echo "note: lintian is not installed; the package was not checked"
fi
if command -v desktop-file-validate >/dev/null; then
  echo "== desktop-file-validate"
  desktop-file-validate "$unpacked"/usr/share/applications/*.desktop || status=1
else
  echo "note: desktop-file-validate is not installed; the desktop entry was not checked"
fi
if command -v appstreamcli >/dev/null; then
  echo "== appstreamcli"
  appstreamcli validate --no-net --explain "$unpacked"/usr/share/metainfo/*.metainfo.xml || status=1
else
  echo "note: appstreamcli is not installed; the AppStream metadata was not checked"
fi
exit "$status"
