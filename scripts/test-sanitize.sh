#!/usr/bin/env bash
# Builds every library, program and test with AddressSanitizer and
# UndefinedBehaviorSanitizer into ./build-asan (or $OPDESK_SANITIZE_BUILD) and
# runs the tests there on the same X server and sound server as
# scripts/test.sh. Arguments go to ctest: a label or a name pattern runs part
# of the suite (`-L reports`, `-R 'tst_complex'`), `-j N` sets the jobs.
# Exits non-zero when a test fails or a sanitizer reports.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/steps.sh
BUILD=${OPDESK_SANITIZE_BUILD:-build-asan}
share_compiler_cache
sanitize_build() {
    cmake -S . -B "$BUILD" -G Ninja -DOPDESK_SANITIZE=ON \
        -DCMAKE_BUILD_TYPE="${OPDESK_BUILD_TYPE:-Release}" >/dev/null &&
        cmake --build "$BUILD" -j "$(nproc)"
}
run_step "sanitize build" sanitize_build

. scripts/testservices.sh
start_test_services
run_step "sanitize tests" ctest --test-dir "$BUILD" --output-on-failure -j "$(nproc)" "$@"
