#!/usr/bin/env bash
# Builds the libFuzzer targets into ./build-fuzz (or $OPDESK_FUZZ_BUILD) with
# clang, then runs each from its seed corpus, after every input that once made
# it fail. The targets share a fixed wall time, OPDESK_FUZZ_WALL_SECONDS (240
# unless set), whatever the number of cores: one target runs per core, in as
# many rounds as the targets need, so each gets the wall time divided by the
# rounds (nine targets: 48 s each on two cores, 120 s on eight, 240 s on nine
# or more). OPDESK_FUZZ_SECONDS sets each target's
# time instead. Exits non-zero on a crash, a hang or a sanitizer report. Needs
# clang (scripts/setup.sh installs it). Long campaigns: see docs/testing.md.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/steps.sh
BUILD=${OPDESK_FUZZ_BUILD:-build-fuzz}
share_compiler_cache
targets=$(find fuzz -maxdepth 1 -name 'fuzz_*.cpp' | wc -l)
cores=$(nproc)
[ "$cores" -le "$targets" ] || cores=$targets
wall=${OPDESK_FUZZ_WALL_SECONDS:-240}
rounds=$(((targets + cores - 1) / cores))
seconds=${OPDESK_FUZZ_SECONDS:-$((wall / rounds))}
[ "$seconds" -ge 1 ] || seconds=1
echo "fuzzing $targets targets for $seconds s each, $cores at a time"
# The compilers are taken at the first configure only.
fuzz_build() {
    CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja \
        -DOPDESK_FUZZ=ON -DOPDESK_FUZZ_SECONDS="$seconds" >/dev/null &&
        cmake --build "$BUILD" --target fuzz -j "$(nproc)"
}
run_step "fuzz build" fuzz_build
# One target per core: each is a single process.
run_step "fuzz runs" ctest --test-dir "$BUILD" -L fuzz --output-on-failure -j "$(nproc)"
