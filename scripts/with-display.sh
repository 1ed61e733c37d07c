#!/usr/bin/env bash
# Runs a test that needs a real X server: on the display of the test run
# (scripts/test.sh exports it), or on a private Xvfb when ctest runs alone or
# the test asks for a server of its own (OPDESK_OWN_DISPLAY=1: a test whose
# windows must keep the keyboard focus while other tests open windows).
set -euo pipefail
if [ -n "${DISPLAY:-}" ] && [ "${OPDESK_OWN_DISPLAY:-0}" != 1 ]; then
    exec "$@"
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24 +extension GLX -nolisten tcp" "$@"
