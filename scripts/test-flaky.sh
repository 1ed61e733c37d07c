#!/usr/bin/env bash
# Runs the test command N times pinned to two cores, the second half of the
# runs with a competing load on the same cores, and prints per test how often
# it failed, loaded and quiet apart. Finds the tests that pass on a developer's
# machine and fail on a small or busy one. Not part of CI.
#
#   scripts/test-flaky.sh N [ctest arguments...]
#   scripts/test-flaky.sh --summary DIR      (the table of an earlier run's folder)
#
# Arguments after N go to ctest through the test command (`-R loginform` runs
# only those tests). OPDESK_SKIP_SETUP is honoured as by the test command, and
# setup runs at most once.
#
# OPDESK_FLAKY_CPUS    the cores to pin to (0,1 unless set)
# OPDESK_FLAKY_LOADED  how many of the runs, the last ones, are loaded (N/2
#                      rounded down unless set; N makes every run loaded)
# OPDESK_FLAKY_DIR     where each run's log, list of failures and tests' output
#                      go (a new folder under /tmp unless set; kept afterwards)
# The load is `stress-ng --cpu <cores>` pinned to the same cores for the
# length of the run (Debian's stress-ng, which setup installs).
# Exits non-zero when any run failed.
set -uo pipefail
cd "$(dirname "$0")/.."
BUILD=${OPDESK_BUILD:-build}

usage() {
    echo "usage: $0 N [ctest arguments...] | $0 --summary DIR" >&2
    exit 2
}

# The table of a results folder: per test, failures out of the runs it ran
# in, loaded and quiet apart. Each run left run-<i>.<quiet|loaded>.junit.xml
# (every test it ran, with its status) and, when the run ended before its
# tests did, run-<i>.<kind>.nojunit.
summary() {
    local dir=$1 files
    files=$(compgen -G "$dir/run-*.junit.xml"; compgen -G "$dir/run-*.nojunit")
    mapfile -t files <<<"$files"
    [ -n "${files[0]}" ] || { echo "no runs in $dir"; return; }
    awk '
        FNR == 1 {
            kind = FILENAME
            sub(/.*run-[0-9]+\./, "", kind)
            sub(/\..*/, "", kind)
            if (FILENAME ~ /\.nojunit$/) { broken[kind]++; nextfile }
            runs[kind]++
        }
        /<testcase / {
            name = $0
            sub(/.*<testcase name="/, "", name)
            sub(/".*/, "", name)
            st = $0
            sub(/.* status="/, "", st)
            sub(/".*/, "", st)
            if (st == "disabled" || st == "notrun") next
            tests[name] = 1
            ran[name, kind]++
            if (st == "fail") failed[name, kind]++
        }
        END {
            printf "runs: %d quiet, %d loaded", runs["quiet"], runs["loaded"]
            if (broken["quiet"] + broken["loaded"] > 0)
                printf " (and %d that ended before their tests did)", broken["quiet"] + broken["loaded"]
            printf "\n"
            n = 0
            for (t in tests) {
                all++
                if (failed[t, "quiet"] + failed[t, "loaded"] > 0) flaky[++n] = t
            }
            if (n == 0) { printf "no test failed (%d tests)\n", all; exit }
            # Most failures first, then by name.
            for (i = 1; i <= n; i++)
                for (j = i + 1; j <= n; j++) {
                    a = failed[flaky[i], "quiet"] + failed[flaky[i], "loaded"]
                    b = failed[flaky[j], "quiet"] + failed[flaky[j], "loaded"]
                    if (b > a || (b == a && flaky[j] < flaky[i])) { x = flaky[i]; flaky[i] = flaky[j]; flaky[j] = x }
                }
            printf "%-48s %9s %9s %9s\n", "test", "quiet", "loaded", "all"
            for (i = 1; i <= n; i++) {
                t = flaky[i]
                q = failed[t, "quiet"] + 0; l = failed[t, "loaded"] + 0
                printf "%-48s %4d/%-4d %4d/%-4d %4d/%-4d\n", t, q, ran[t, "quiet"], l, ran[t, "loaded"], q + l, ran[t, "quiet"] + ran[t, "loaded"]
            }
            printf "%d of %d tests failed at least once\n", n, all
        }
    ' "${files[@]}"
}

if [ "${1:-}" = --summary ]; then
    [ -d "${2:-}" ] || usage
    summary "$2"
    exit 0
fi
[[ "${1:-}" =~ ^[1-9][0-9]*$ ]] || usage
runs=$1
shift
command -v taskset >/dev/null || { echo "needs taskset (Debian package util-linux)" >&2; exit 2; }
cpus=${OPDESK_FLAKY_CPUS:-0,1}
loaded=${OPDESK_FLAKY_LOADED:-$((runs / 2))}
[ "$loaded" -le "$runs" ] || loaded=$runs
# One load worker per core of the set.
cores=$(taskset -c "$cpus" nproc) || { echo "cannot pin to cores $cpus" >&2; exit 2; }
dir=${OPDESK_FLAKY_DIR:-$(mktemp -d /tmp/test-flaky.XXXXXX)}
mkdir -p "$dir"
echo "$runs runs on cores $cpus, the last $loaded with stress-ng --cpu $cores; results in $dir"

setup=${OPDESK_SKIP_SETUP:-0}
status=0
load_pid=
stop_load() {
    [ -n "$load_pid" ] || return 0
    kill "$load_pid" 2>/dev/null
    wait "$load_pid" 2>/dev/null
    load_pid=
}
trap stop_load EXIT
trap 'exit 130' INT TERM

for ((i = 1; i <= runs; i++)); do
    kind=quiet
    if [ "$i" -gt $((runs - loaded)) ]; then
        kind=loaded
        # Setup runs unpinned and unloaded before the first run, so that
        # the load meets only the build check and the tests.
        if [ "$setup" != 1 ]; then
            bash scripts/setup.sh || { echo "setup failed" >&2; exit 1; }
            setup=1
        fi
        command -v stress-ng >/dev/null || { echo "needs stress-ng (Debian package stress-ng; setup installs it)" >&2; exit 2; }
        taskset -c "$cpus" stress-ng --cpu "$cores" --quiet &
        load_pid=$!
    fi
    base=$dir/run-$i.$kind
    junit=$PWD/$base.junit.xml
    [[ "$base" = /* ]] && junit=$base.junit.xml
    rm -f "$BUILD/Testing/Temporary/LastTestsFailed.log" "$BUILD/Testing/Temporary/LastTest.log" "$junit"
    start=$(date +%s)
    OPDESK_SKIP_SETUP=$setup taskset -c "$cpus" bash scripts/test.sh --output-junit "$junit" "$@" >"$base.log" 2>&1
    result=$?
    took=$(($(date +%s) - start))
    stop_load
    setup=1
    # ctest's own list of the run's failures, and every test's output (the
    # figures the tests print), kept beside the run's log.
    cp "$BUILD/Testing/Temporary/LastTestsFailed.log" "$base.failed" 2>/dev/null || : >"$base.failed"
    cp "$BUILD/Testing/Temporary/LastTest.log" "$base.output.log" 2>/dev/null || true
    [ -s "$junit" ] || echo "the run ended before its tests did" >"$base.nojunit"
    failed=$(sed -n 's/^[0-9]*:\(.*\)$/\1/p' "$base.failed" | tr '\n' ' ')
    if [ "$result" = 0 ]; then
        echo "run $i/$runs ($kind, ${took} s): passed"
    else
        status=1
        echo "run $i/$runs ($kind, ${took} s): FAILED ${failed:-(before the tests; see $base.log)}"
    fi
done
echo "=== failures per test, out of the runs it ran in"
summary "$dir"
exit "$status"
