#!/usr/bin/env bash
# Runs one fuzz target for a bounded time:
#   run.sh <target binary> <seconds> <work folder> <seed folder> [libFuzzer options...]
# New inputs go to <work>/corpus, a crashing or hanging input to <work>/ as
# crash-*, timeout-*, oom-* or leak-*. Exits non-zero on any finding.
# FUZZ_TIMEOUT (10 by default) is the seconds one input may take: libFuzzer
# counts them on the wall clock, so a run at low priority on a busy machine,
# which gets a few percent of a core, needs a larger bound than CI.
set -euo pipefail
target=$1 seconds=$2 work=$3 seeds=$4
shift 4
timeout=${FUZZ_TIMEOUT:-10}
export OPDESK_ROOT=${OPDESK_ROOT:-$work/root}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$(cd "$(dirname "$0")" && pwd)/lsan-fuzz.supp}
# Qt's own frames carry no frame pointers: only the slow unwinder sees the
# JSON parser in a leak's stack, which the suppression names.
case "$(basename "$target")" in
fuzz_grdweb) export ASAN_OPTIONS=${ASAN_OPTIONS:-fast_unwind_on_malloc=0} ;;
esac
mkdir -p "$work/corpus" "$OPDESK_ROOT"
# Every input that once made this target fail runs first, once each: a fault
# that comes back fails the run before any fuzzing.
name=$(basename "$target")
regressions="$(cd "$(dirname "$0")" && pwd)/regressions/${name#fuzz_}"
if [ -d "$regressions" ] && [ -n "$(ls -A "$regressions")" ]; then
    echo "replaying $(ls -A "$regressions" | wc -l) regression inputs of $regressions"
    "$target" -timeout="$timeout" -rss_limit_mb=2560 -artifact_prefix="$work/" "$regressions"/*
fi
exec "$target" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2560 -max_len=65536 \
    -dict="$(dirname "$0")/sections.dict" -print_final_stats=1 -artifact_prefix="$work/" "$@" "$work/corpus" "$seeds"
