#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test. Exits non-zero when a test fails.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${OPDESK_SKIP_SETUP:-0}" != 1 ]; then
    bash scripts/setup.sh
fi
bash scripts/build.sh
BUILD=${OPDESK_BUILD:-build}
# Tests that need a display run under their own xvfb-run; the rest use offscreen.
export QTWEBENGINE_DISABLE_SANDBOX=1
ctest --test-dir "$BUILD" --output-on-failure -j "$(nproc)" "$@"
