#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test. Exits non-zero when a test fails.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/steps.sh
if [ "${OPDESK_SKIP_SETUP:-0}" != 1 ]; then
    run_step setup bash scripts/setup.sh
fi
run_step build bash scripts/build.sh
BUILD=${OPDESK_BUILD:-build}

. scripts/testservices.sh
start_test_services

# OPDESK_TEST_CLOCK (a date and time as `date -d` reads it, scripts/test-calendar.sh
# sets it) moves the tests' wall clock there through libfaketime: the build
# and the servers keep the real one. The clock is an offset from the real
# one, so that a test and the processes it starts read one clock without
# the shared memory of faketime's own wrapper, which deadlocks every later
# process once a process killed by a test held its lock. The monotonic
# clock stays real, and so do timed waits: libfaketime's own correction of
# them for glibc makes every QThread::wait(ms) time out at once.
clock=()
if [ -n "${OPDESK_TEST_CLOCK:-}" ]; then
    target=$(date -d "$OPDESK_TEST_CLOCK" +%s)
    clock=(env LD_PRELOAD="/usr/lib/$(gcc -print-multiarch)/faketime/libfaketimeMT.so.1"
           FAKETIME="+$((target - $(date +%s)))" FAKETIME_DONT_FAKE_MONOTONIC=1 FAKETIME_FORCE_MONOTONIC_FIX=0)
    echo "tests start at $("${clock[@]}" date '+%A %Y-%m-%d %H:%M:%S')"
fi
run_step tests "${clock[@]}" ctest --test-dir "$BUILD" --output-on-failure -j "$(nproc)" "$@"
