# Sourced by the test scripts: the X server and the sound server that a test
# run shares. `start_test_services` starts both (exporting DISPLAY,
# PULSE_SERVER and XDG_RUNTIME_DIR); they stop when the sourcing script exits.

# Servers that the whole run shares, each started once and stopped at exit.
# Most tests draw offscreen; those registered with QT_QPA_PLATFORM=xcb use
# this X server through DISPLAY.
service_pids=()
service_dirs=()
stop_services() {
    for pid in "${service_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        # The sound server is a daemon, not our child: wait cannot see it
        # end, so look until it is gone (five seconds at most) before its
        # folder is removed under it.
        for _ in $(seq 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
    done
    # A folder a server still wrote into at the last moment is left behind;
    # that is no reason for the run to fail.
    for dir in "${service_dirs[@]}"; do
        rm -rf "$dir" 2>/dev/null || echo "could not remove $dir" >&2
    done
}
trap stop_services EXIT

# Waits for a file to get content while the process that writes it (the
# second argument) runs: a minute at most, as a guard. A busy machine kept
# the X server from telling its display for over ten seconds.
wait_for_file() {
    for _ in $(seq 600); do
        [ -s "$1" ] && return 0
        if [ -n "${2:-}" ] && ! kill -0 "$2" 2>/dev/null; then
            [ -s "$1" ] && return 0
            echo "the process writing $1 ended without writing it" >&2
            return 1
        fi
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
    wait_for_file "$dir/display" "$!"
    DISPLAY=":$(head -n1 "$dir/display")"
    export DISPLAY
}

# A sound server with a null sink, so that sound effects decode and play on a
# machine without a sound card. Its socket lies in a private runtime folder
# (mode 0700); the daemon's HOME is that folder too, so it writes nothing into
# the user's own. Sound tests skip their playback checks when it is missing.
start_pulseaudio() {
    command -v pulseaudio >/dev/null || { echo "no pulseaudio: sound playback is not tested" >&2; return 0; }
    local dir
    dir=$(mktemp -d)
    chmod 0700 "$dir"
    service_dirs+=("$dir")
    if ! XDG_RUNTIME_DIR="$dir" HOME="$dir" pulseaudio -n --daemonize=yes --exit-idle-time=-1 \
            --use-pid-file=yes --log-target="file:$dir/log" \
            --load="module-null-sink sink_name=null" --load=module-native-protocol-unix; then
        echo "pulseaudio did not start: sound playback is not tested" >&2
        return 0
    fi
    wait_for_file "$dir/pulse/pid" || return 0
    service_pids+=("$(cat "$dir/pulse/pid")")
    export XDG_RUNTIME_DIR="$dir"
    export PULSE_SERVER="unix:$dir/pulse/native"
}

start_test_services() {
    start_xvfb
    echo "X server for the tests on $DISPLAY"
    start_pulseaudio
    export QTWEBENGINE_DISABLE_SANDBOX=1
}
