#!/usr/bin/env bash
# Runs a test that needs a real X server: on the display of the test run
# (scripts/test.sh exports it), or on a private Xvfb when ctest runs alone.
set -euo pipefail
if [ -n "${DISPLAY:-}" ]; then
    exec "$@"
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24 +extension GLX -nolisten tcp" "$@"
