#!/usr/bin/env bash
# Runs the real editor under Xvfb: end_to_end_session.sh drives it through a window manager.
# Without the X tools it needs, the test reports itself skipped (exit status 77).
set -euo pipefail
exe="$1"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
for tool in xvfb-run xdotool xwininfo openbox; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/setup.sh installs it)"
    exit 77
  fi
done
exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$here/end_to_end_session.sh" "$exe"
