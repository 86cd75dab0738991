#!/usr/bin/env bash
# Runs the real editor under Xvfb: end_to_end_session.sh drives it through a window manager.
set -euo pipefail
exe="$1"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$here/end_to_end_session.sh" "$exe"
