#!/usr/bin/env bash
# Installs what is needed, builds, and runs the workstation against the bundled
# Kernel simulator. Everything it writes stays under $OPDESK_ROOT (default ./build/demo-root).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${OPDESK_SKIP_SETUP:-0}" != 1 ]; then
    bash scripts/setup.sh
fi
bash scripts/build.sh
BUILD=$(realpath "${OPDESK_BUILD:-build}")
export LD_LIBRARY_PATH="$BUILD/lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
export OPDESK_ROOT=${OPDESK_ROOT:-$BUILD/demo-root}
mkdir -p "$OPDESK_ROOT/etc/velmor/taviroa-arm" "$OPDESK_ROOT/var/log/velmor/taviroa-arm" \
         "$OPDESK_ROOT/var/opt/velmor/taviroa-arm" "$OPDESK_ROOT/tmp"

if [ -x "$BUILD/bin/opdesk" ]; then
    for option in -v -r -p; do
        echo "== opdesk $option"; "$BUILD/bin/opdesk" "$option"; echo
    done
fi
