#!/usr/bin/env bash
# Replaces the vendored emmet.cjs and its licence with those of the npm package of the version
# VERSION names: the one file the editor runs, taken unchanged from the published package.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
version="$(tr -d '[:space:]' <"$here/VERSION")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

(cd "$work" && npm pack --silent "emmet@$version" >/dev/null)
tar -xzf "$work/emmet-$version.tgz" -C "$work"
cp "$work/package/dist/emmet.cjs" "$here/emmet.cjs"
cp "$work/package/LICENSE" "$here/LICENSE"
echo "emmet $version: $(sha256sum "$here/emmet.cjs" | cut -d' ' -f1)"
