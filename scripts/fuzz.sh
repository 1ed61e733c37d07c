#!/usr/bin/env bash
# Builds the libFuzzer targets into ./build-fuzz (or $OPDESK_FUZZ_BUILD) with
# clang, then runs each for a bounded time: OPDESK_FUZZ_SECONDS (60 unless
# set) from its seed corpus, after every input that once made it fail.
# Exits non-zero on a crash, a hang or a sanitizer report. Needs clang
# (scripts/setup.sh installs it).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/steps.sh
BUILD=${OPDESK_FUZZ_BUILD:-build-fuzz}
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.ccache}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
# The compilers are taken at the first configure only.
fuzz_build() {
    CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja \
        -DOPDESK_FUZZ=ON -DOPDESK_FUZZ_SECONDS="${OPDESK_FUZZ_SECONDS:-60}" >/dev/null &&
        cmake --build "$BUILD" --target fuzz -j "$(nproc)"
}
run_step "fuzz build" fuzz_build
# One target per core: each is a single process.
run_step "fuzz runs" ctest --test-dir "$BUILD" -L fuzz --output-on-failure -j "$(nproc)"
