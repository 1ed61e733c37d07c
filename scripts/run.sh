#!/usr/bin/env bash
# Installs what is needed, builds, and runs the workstation against the bundled
# Kernel and reaction web-service simulators playing the demo. Everything it
# writes stays under $OPDESK_ROOT (default ./build/demo-root).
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
GRDWEB_PORT=${OPDESK_GRDWEB_PORT:-25002}
DEMO_ACCOUNT=${OPDESK_DEMO_ACCOUNT:-operator:operator}
DEMO_WEB_ACCOUNT=${OPDESK_DEMO_WEB_ACCOUNT:-dispatcher:dispatcher}
VIDSRV_PORT=${OPDESK_VIDSRV_PORT:-25003}
VIDSRV_RTSP_PORT=${OPDESK_VIDSRV_RTSP_PORT:-25004}
DEMO_VIDSRV_ACCOUNT=${OPDESK_DEMO_VIDSRV_ACCOUNT:-video:video}
# The video server's cameras; the demo Kernel's IP camera streams one more.
DEMO_CAMERAS=3
# The demo operator's touch-memory key: its ROM as the reader reads it
# (family 01, serial least significant byte first, CRC) and the key number
# the workstation makes of it, which the Kernel knows.
DEMO_KEY_ROM=0107A3C5E901420A
DEMO_KEY=4201E9C5A307
# A demo configuration with one Kernel and one reaction web service, made once;
# later runs keep what the program (or the operator) wrote into it.
if [ ! -e "$CONF_DIR/opdesk.conf" ]; then
    cat > "$CONF_DIR/opdesk.conf" <<CONF
[OPDESK]
COUNT=1
COUNT_GRDWEB=1
[OPDESK CONNECTIONS 1]
PULT ACTIVE=1
PULT NAME=Симулятор ядра
Kernel Host=127.0.0.1
Kernel Port=$KERNEL_PORT
PULT NUMBER=1
[OPDESK GRDWEB CONNECTIONS 1]
GRDWEB_ID=1
GRDWEB_ACTIVE=1
GRDWEB_NAME=Симулятор реагирования
GRDWEB_SERVER=http://127.0.0.1
GRDWEB_PORT=$GRDWEB_PORT
GRDWEB_USE_PROXY=0
GRDWEB_LOGIN=${DEMO_WEB_ACCOUNT%%:*}
GRDWEB_PASSWORD=${DEMO_WEB_ACCOUNT#*:}
CONF
    chmod 0660 "$CONF_DIR/opdesk.conf"
fi
# The stand-in key reader reads the key lying on it from this file: empty, no
# key; 16 hexadecimal digits, that key. The demo starts with no key laid.
export OPDESK_KEYREADER_FILE="$OPDESK_ROOT/keyreader"
: > "$OPDESK_KEYREADER_FILE"
chmod 0660 "$OPDESK_KEYREADER_FILE"

for option in -v -r -p; do
    echo "== opdesk $option"; "$BUILD/bin/opdesk" "$option"; echo
done

SIM_PIDS=()
# Ends the simulators: SIGTERM (each closes what it holds and returns), then
# after 5 seconds SIGKILL to any left, so that the run always ends.
stop_simulators() {
    trap '' INT TERM
    local pid left
    for pid in "${SIM_PIDS[@]}"; do
        kill -TERM "$pid" 2>/dev/null || true
    done
    for _ in $(seq 50); do
        left=0
        for pid in "${SIM_PIDS[@]}"; do
            if kill -0 "$pid" 2>/dev/null; then
                left=1
            fi
        done
        [ "$left" = 0 ] && break
        sleep 0.1
    done
    for pid in "${SIM_PIDS[@]}"; do
        if kill -0 "$pid" 2>/dev/null; then
            echo "== simulator $pid did not end on SIGTERM: killed" >&2
            kill -KILL "$pid" 2>/dev/null || true
        fi
        wait "$pid" 2>/dev/null || true
    done
}
trap stop_simulators EXIT
# Ctrl-C, SIGTERM or a closed terminal ends the script through the exit trap
# above, which ends the simulators.
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP
# Waits until the simulator takes connections on the port; fails when it ended.
wait_listening() {
    local pid=$1 port=$2 log=$3
    for _ in $(seq 50); do
        if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
            return 0
        fi
        if ! kill -0 "$pid" 2>/dev/null; then
            echo "== simulator ended; see $log" >&2
            exit 1
        fi
        sleep 0.1
    done
}
# Each simulator runs in a session of its own (setsid): a Ctrl-C on the
# terminal reaches the script and the workstation, never a simulator, so that
# a simulator that ends while starting has ended on its own, and only the exit
# trap ends them. This script has no job control, so setsid becomes the
# simulator itself and $! is the simulator's pid.
VIDEO_OPTION=()
if [ -x "$BUILD/bin/vidsrvsim" ]; then
    VID_LOG="$OPDESK_ROOT/vidsrvsim.log"
    echo "== vidsrvsim on 127.0.0.1:$VIDSRV_PORT (its log: $VID_LOG)"
    # The video server's HTTP API with the demo's cameras, their presets and
    # recordings; the demo Kernel's cameras point at it.
    setsid "$BUILD/bin/vidsrvsim" --port "$VIDSRV_PORT" --rtsp-port "$VIDSRV_RTSP_PORT" --user "${DEMO_VIDSRV_ACCOUNT%%:*}" \
        --password "${DEMO_VIDSRV_ACCOUNT#*:}" --cameras "$((DEMO_CAMERAS + 1))" >"$VID_LOG" 2>&1 &
    SIM_PIDS+=($!)
    wait_listening "$!" "$VIDSRV_PORT" "$VID_LOG"
    VIDEO_OPTION=(--video "127.0.0.1,$VIDSRV_PORT,$VIDSRV_RTSP_PORT,$DEMO_VIDSRV_ACCOUNT,$DEMO_CAMERAS")
fi
if [ -x "$BUILD/bin/kernelsim" ]; then
    SIM_LOG="$OPDESK_ROOT/kernelsim.log"
    echo "== kernelsim on 127.0.0.1:$KERNEL_PORT (its log: $SIM_LOG)"
    # The demo Kernel: 300 devices and zones, 150 cards in 5 ranges, the
    # operator's account and key, the event tape every 2 seconds and an alarm
    # every 5 seconds in the categories in turn. Card searches run on an
    # embedded Firebird database it makes from its cards, its lock files in
    # the demo's own folder.
    export FIREBIRD_LOCK="$OPDESK_ROOT/tmp/firebird"
    mkdir -p "$FIREBIRD_LOCK"
    setsid "$BUILD/bin/kernelsim" --demo --port "$KERNEL_PORT" --account "$DEMO_ACCOUNT" \
        --key "$DEMO_KEY:${DEMO_ACCOUNT%%:*}" --base 300,150,5 --alarms 5 "${VIDEO_OPTION[@]}" \
        --search-db "$OPDESK_ROOT/var/opt/velmor/taviroa-arm/kernelsearch.fdb" >"$SIM_LOG" 2>&1 &
    SIM_PIDS+=($!)
    wait_listening "$!" "$KERNEL_PORT" "$SIM_LOG"
fi
if [ -x "$BUILD/bin/grdwebsim" ]; then
    WEB_LOG="$OPDESK_ROOT/grdwebsim.log"
    echo "== grdwebsim on 127.0.0.1:$GRDWEB_PORT (its log: $WEB_LOG)"
    # The reaction web service: a new alarm for the crew every 20 seconds.
    setsid "$BUILD/bin/grdwebsim" --alarms 20 "$GRDWEB_PORT" "${DEMO_WEB_ACCOUNT%%:*}" "${DEMO_WEB_ACCOUNT#*:}" \
        >"$WEB_LOG" 2>&1 &
    SIM_PIDS+=($!)
    wait_listening "$!" "$GRDWEB_PORT" "$WEB_LOG"
fi

echo "== opdesk (files under $OPDESK_ROOT; the demo account's user: ${DEMO_ACCOUNT%%:*})"
echo "== to log in by key: echo $DEMO_KEY_ROM > $OPDESK_KEYREADER_FILE"
# The workstation runs in the Russian locale of an operator's machine (the
# framework's own texts, "Отмена" and the like, in Russian); the simulators
# and this script keep the caller's. setup.sh generates the locale.
OPDESK_LOCALE=(env LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8 LANGUAGE=ru_RU)
# The plans' web engine cannot start its sandbox as root; the program never
# switches the sandbox off itself, so the demo does it only there, and says so.
if [ "$(id -u)" = 0 ] && [ -z "${QTWEBENGINE_DISABLE_SANDBOX:-}" ]; then
    echo "== running as root: QTWEBENGINE_DISABLE_SANDBOX=1 (the plans' web engine runs without its sandbox)"
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi
# The terminal shows the workstation's errors, the lines it echoes with the
# marks E, F and "!", and the info lines that say whether the sound server
# answers (without it no alarm sounds); OPDESK_TERMINAL=all shows every line
# it echoes (I, D and the trace lines T too). Its log files keep what the log level says either
# way. The filter ignores Ctrl-C: it reads on while opdesk quits as the menu's
# quit does.
run_opdesk() {
    if [ "${OPDESK_TERMINAL:-}" = all ]; then
        "$@"
        return
    fi
    local status=0 filter out
    exec {out}> >(trap '' INT; exec grep --line-buffered -E '^[0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3}\|([EF!] |I \[audio\] the sound server )')
    filter=$!
    "$@" >&"$out" || status=$?
    exec {out}>&-
    # The web engine's helper processes inherit the program's output and may
    # outlive it by many seconds (after a second Ctrl-C, some 15): the filter
    # reads what is left for a second at most, then ends.
    for _ in $(seq 10); do
        kill -0 "$filter" 2>/dev/null || break
        sleep 0.1
    done
    kill "$filter" 2>/dev/null || true
    wait "$filter" 2>/dev/null || true
    return "$status"
}
# On the screen of the session; without one, on a virtual X server.
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    run_opdesk "${OPDESK_LOCALE[@]}" "$BUILD/bin/opdesk" "$@"
else
    run_opdesk xvfb-run -a -s "-screen 0 1280x1024x24 +extension GLX -nolisten tcp" "${OPDESK_LOCALE[@]}" \
        "$BUILD/bin/opdesk" "$@"
fi
