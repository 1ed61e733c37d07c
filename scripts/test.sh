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
run_step tests ctest --test-dir "$BUILD" --output-on-failure -j "$(nproc)" "$@"
