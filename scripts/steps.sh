# Sourced by the build and test scripts. `run_step <name> <command...>` runs the
# command and, when OPDESK_STEP_TIMES names a file, appends "<name><TAB><seconds>"
# to it, so that scripts/ci-budget.sh can tell where a CI run's time went.
run_step() {
    local name=$1 start status=0
    shift
    start=$(date +%s.%N)
    "$@" || status=$?
    if [ -n "${OPDESK_STEP_TIMES:-}" ]; then
        awk -v n="$name" -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%s\t%.1f\n", n, b - a }' \
            >>"$OPDESK_STEP_TIMES"
    fi
    return "$status"
}

# `share_compiler_cache` points ccache at the one cache every build of the
# checkout uses, with paths relative to the checkout, so that another clone of
# the same sources (CI's, a worktree) hits the same entries. Call it from the
# checkout's top folder; settings already in the environment stay.
share_compiler_cache() {
    export CCACHE_DIR=${CCACHE_DIR:-$HOME/.ccache}
    export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
    export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
}
