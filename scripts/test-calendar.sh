#!/usr/bin/env bash
# Runs the test command's tests with their clock started at instants where a
# day, a week, a month or a year turns, one run after another, and prints
# which tests failed at which instant. Exits non-zero when any run failed.
# Arguments go to ctest: `-L calendar` runs only the tests that read the
# clock, themselves or through a simulator (see tests/CMakeLists.txt), and
# `-R 'history|tape'` a few by name. OPDESK_CALENDAR_INSTANTS gives other
# instants, separated by ';'. Not part of CI: run it before landing a change
# that reads the date or the time.
set -uo pipefail
cd "$(dirname "$0")/.."
command -v faketime >/dev/null || { echo "needs faketime (Debian package faketime)" >&2; exit 2; }

instants=(
    "2027-01-04 00:05:00"   # a Monday just after midnight
    "2027-03-10 00:45:00"   # a day's first hour: fixtures spaced over the last hours straddle midnight
    "2027-01-03 23:58:00"   # a Sunday just before midnight
    "2027-01-01 00:02:00"   # New Year's first minutes
    "2026-12-31 23:59:00"   # the year's last minute
    "2028-02-29 12:00:00"   # a leap day
    "2027-04-30 23:59:00"   # the last minute of a 30-day month
)
[ -n "${OPDESK_CALENDAR_INSTANTS:-}" ] && IFS=';' read -r -a instants <<<"$OPDESK_CALENDAR_INSTANTS"

BUILD=${OPDESK_BUILD:-build}
setup=${OPDESK_SKIP_SETUP:-0}
status=0
summary=()
for instant in "${instants[@]}"; do
    echo "=== tests at $instant"
    if OPDESK_SKIP_SETUP=$setup OPDESK_TEST_CLOCK="$instant" bash scripts/test.sh "$@"; then
        summary+=("$instant: passed")
    else
        status=1
        failed=$(sed -n 's/^[0-9]*:\(.*\)$/\1/p' "$BUILD/Testing/Temporary/LastTestsFailed.log" 2>/dev/null | tr '\n' ' ')
        summary+=("$instant: failed ${failed:-(see above)}")
    fi
    # Set up once; the later runs only build what changed.
    setup=1
done
echo "=== calendar"
printf '%s\n' "${summary[@]}"
exit "$status"
