#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test. Exits non-zero when a test fails.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${OPDESK_SKIP_SETUP:-0}" != 1 ]; then
    bash scripts/setup.sh
fi
bash scripts/build.sh
BUILD=${OPDESK_BUILD:-build}

# Servers that the whole run shares, each started once and stopped at exit.
# Most tests draw offscreen; those registered with QT_QPA_PLATFORM=xcb use
# this X server through DISPLAY.
service_pids=()
service_dirs=()
stop_services() {
    for pid in "${service_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    for dir in "${service_dirs[@]}"; do
        rm -rf "$dir"
    done
}
trap stop_services EXIT

# Waits up to ten seconds for a file to get content.
wait_for_file() {
    for _ in $(seq 100); do
        [ -s "$1" ] && return 0
        sleep 0.1
    done
    echo "timed out waiting for $1" >&2
    return 1
}

start_xvfb() {
    local dir
    dir=$(mktemp -d)
    service_dirs+=("$dir")
    # Xvfb picks a free display number itself and writes it to fd 3.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 +extension GLX -nolisten tcp 3>"$dir/display" 2>"$dir/log" &
    service_pids+=("$!")
    wait_for_file "$dir/display"
    DISPLAY=":$(head -n1 "$dir/display")"
    export DISPLAY
}

start_xvfb
echo "X server for the tests on $DISPLAY"

export QTWEBENGINE_DISABLE_SANDBOX=1
ctest --test-dir "$BUILD" --output-on-failure -j "$(nproc)" "$@"
