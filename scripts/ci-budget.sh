#!/usr/bin/env bash
# Measures what a CI run costs on a small machine: clones the checkout's
# committed state into a temporary folder and runs .ci/run there pinned to two
# cores (taskset), twice:
#   cold  with the compiler cache off (CCACHE_DISABLE=1), as on a new machine;
#   warm  in a second clone, with a cache that a first build of the same
#         sources (on every core, not timed) has filled, as on a CI machine
#         that built before.
# Prints each step's wall time (setup, build, tests, fuzz build, fuzz runs),
# the totals against the budget, the longest build steps and tests.
#
#   scripts/ci-budget.sh [cold|warm|both]     (both by default)
#
# OPDESK_BUDGET_CPUS  the cores to pin to (0,1 unless set)
# OPDESK_BUDGET_DIR   where the clones go (a new folder under /tmp unless set;
#                     kept afterwards with OPDESK_BUDGET_KEEP=1)
# Exits non-zero when a run fails or a total is over its budget.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-both}
case "$mode" in cold | warm | both) ;; *) echo "usage: $0 [cold|warm|both]" >&2; exit 2 ;; esac
cpus=${OPDESK_BUDGET_CPUS:-0,1}
# The budget in minutes on two cores; docs/building.md gives the same figures.
budget_cold=40
budget_warm=15

work=${OPDESK_BUDGET_DIR:-$(mktemp -d /tmp/ci-budget.XXXXXX)}
mkdir -p "$work"
[ "${OPDESK_BUDGET_KEEP:-0}" = 1 ] || trap 'rm -rf "$work"' EXIT
source_dir=$PWD
revision=$(git rev-parse --short HEAD)
echo "measuring $revision in $work on cores $cpus"
[ -z "$(git status --porcelain --untracked-files=no)" ] || echo "note: uncommitted changes are not measured"

# The cache of this measurement only, never the machine's own.
export CCACHE_DIR=$work/ccache
failed=0

# Every clone holds the revision named above, even when the checkout moves on
# while the measurement runs (the warm run's cache must be of the same sources).
clone() {
    rm -rf "$work/$1"
    git clone -q --no-hardlinks "$source_dir" "$work/$1"
    git -C "$work/$1" checkout -q --detach "$revision"
}

# run <name> [env...]: .ci/run in the clone <name>, pinned, its steps timed.
run() {
    local name=$1 status=0
    shift
    local times=$work/$name.times
    : >"$times"
    local start end
    start=$(date +%s)
    (cd "$work/$name" && env "$@" OPDESK_STEP_TIMES="$times" taskset -c "$cpus" bash .ci/run) \
        >"$work/$name.log" 2>&1 || status=$?
    end=$(date +%s)
    printf 'total\t%d\n' "$((end - start))" >>"$times"
    if [ "$status" != 0 ]; then
        echo "$name run FAILED (exit $status); its output: $work/$name.log" >&2
        tail -n 30 "$work/$name.log" >&2
        failed=1
    fi
}

minutes() { awk -v s="$1" 'BEGIN { printf "%5.1f min", s / 60 }'; }

# report <name> <budget in minutes>
report() {
    local name=$1 budget=$2 times=$work/$1.times total
    total=$(awk -F'\t' '$1 == "total" { print $2 }' "$times")
    echo
    echo "== $name cache, cores $cpus: $(minutes "$total") in all (budget $budget min)"
    awk -F'\t' -v t="$total" '$1 != "total" {
            printf "   %-11s %7.0f s  %5.1f min  %3.0f%%\n", $1, $2, $2 / 60, 100 * $2 / t }' "$times"
    echo "   longest steps:" \
        "$(awk -F'\t' '$1 != "total"' "$times" | sort -t"$(printf '\t')" -k2 -rn | head -n 2 | cut -f1 | paste -sd, -)"
    local ninja_log=$work/$name/build/.ninja_log
    if [ -f "$ninja_log" ]; then
        # One line an output: a step with several outputs has several lines.
        echo "   build: $(awk -F'\t' '!/^#/ { print $1, $2, $5 }' "$ninja_log" | sort -u | wc -l) steps; the longest:"
        awk -F'\t' '!/^#/ && !seen[$1 " " $2 " " $5]++ { printf "%8.1f s  %s\n", ($2 - $1) / 1000, $4 }' "$ninja_log" |
            sort -rn | head -n 8
    fi
    local costs=$work/$name/build/Testing/Temporary/CTestCostData.txt
    if [ -f "$costs" ]; then
        echo "   tests: the longest:"
        awk '/^---/ { exit } NF == 3 { printf "%8.1f s  %s\n", $3, $1 }' "$costs" | sort -rn | head -n 8
    fi
    if [ "$name" = warm ] && [ -f "$work/warm.ccache" ]; then
        echo "   compiler cache during the run:"
        sed 's/^/     /' "$work/warm.ccache"
    fi
    if awk -v s="$total" -v b="$budget" 'BEGIN { exit !(s > b * 60) }'; then
        echo "   OVER BUDGET" >&2
        failed=1
    fi
}

if [ "$mode" != warm ]; then
    clone cold
    run cold CCACHE_DISABLE=1
fi
if [ "$mode" != cold ]; then
    # The first build fills the cache on every core; only the second is timed.
    clone first
    (cd "$work/first" && OPDESK_SKIP_SETUP=1 bash scripts/build.sh &&
        OPDESK_SKIP_SETUP=1 OPDESK_FUZZ_SECONDS=1 bash scripts/fuzz.sh) >"$work/first.log" 2>&1 ||
        echo "the warming build failed (see $work/first.log); the warm run goes on" >&2
    rm -rf "$work/first"
    ccache -z >/dev/null
    clone warm
    run warm
    ccache -s | grep -Ei 'hits|misses' >"$work/warm.ccache" || true
fi

# The reports cut long lists with head, which ends the pipe early.
set +o pipefail
[ "$mode" = warm ] || report cold "$budget_cold"
[ "$mode" = cold ] || report warm "$budget_warm"
exit "$failed"
