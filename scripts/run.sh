#!/usr/bin/env bash
# Installs what is missing, builds and starts the editor.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: set DISPLAY (for example run under 'xvfb-run -a scripts/run.sh')." >&2
  exit 1
fi
exec "$root/build/tivelle"
