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
# The folders an installation provides; the program creates only what lies below them.
CONF_DIR="$OPDESK_ROOT/etc/velmor/taviroa-arm"
mkdir -p "$CONF_DIR" "$OPDESK_ROOT/var/log/velmor/taviroa-arm" \
         "$OPDESK_ROOT/var/opt/velmor/taviroa-arm" "$OPDESK_ROOT/tmp"
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    export XDG_RUNTIME_DIR="$OPDESK_ROOT/tmp/runtime"
    mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
fi

KERNEL_PORT=${OPDESK_KERNEL_PORT:-25001}
# A demo configuration with one Kernel connection to the simulator, made once;
# later runs keep what the program (or the operator) wrote into it.
if [ ! -e "$CONF_DIR/opdesk.conf" ]; then
    cat > "$CONF_DIR/opdesk.conf" <<CONF
[OPDESK]
COUNT=1
[OPDESK CONNECTIONS 1]
PULT ACTIVE=1
PULT NAME=Симулятор ядра
Kernel Host=127.0.0.1
Kernel Port=$KERNEL_PORT
PULT NUMBER=1
CONF
    chmod 0660 "$CONF_DIR/opdesk.conf"
fi

for option in -v -r -p; do
    echo "== opdesk $option"; "$BUILD/bin/opdesk" "$option"; echo
done

SIM_PID=""
stop_simulator() {
    if [ -n "$SIM_PID" ]; then
        kill "$SIM_PID" 2>/dev/null || true
        wait "$SIM_PID" 2>/dev/null || true
    fi
}
trap stop_simulator EXIT
if [ -x "$BUILD/bin/kernelsim" ]; then
    DEMO_ACCOUNT=${OPDESK_DEMO_ACCOUNT:-operator:operator}
    SIM_LOG="$OPDESK_ROOT/kernelsim.log"
    echo "== kernelsim on 127.0.0.1:$KERNEL_PORT (its log: $SIM_LOG)"
    # A demo operator account and a small generated base, served after the
    # login, and a new alarm every 3 seconds, each withdrawn 6 seconds later.
    "$BUILD/bin/kernelsim" --port "$KERNEL_PORT" \
        --account "$DEMO_ACCOUNT" --base 200,100,5 --alarms 3 >"$SIM_LOG" 2>&1 &
    SIM_PID=$!
    # The workstation connects on its own; this only checks that the
    # simulator has started taking connections.
    for _ in $(seq 50); do
        if (exec 3<>"/dev/tcp/127.0.0.1/$KERNEL_PORT") 2>/dev/null; then
            break
        fi
        if ! kill -0 "$SIM_PID" 2>/dev/null; then
            echo "== kernelsim ended; see $SIM_LOG" >&2
            exit 1
        fi
        sleep 0.1
    done
fi

DEMO_USER=${OPDESK_DEMO_ACCOUNT:-operator:operator}
echo "== opdesk (files under $OPDESK_ROOT; the demo account's user: ${DEMO_USER%%:*})"
# On the screen of the session; without one, on a virtual X server.
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    "$BUILD/bin/opdesk" "$@"
else
    xvfb-run -a -s "-screen 0 1280x1024x24 +extension GLX -nolisten tcp" "$BUILD/bin/opdesk" "$@"
fi
