#!/usr/bin/env bash
# Configures and builds into ./build (or $OPDESK_BUILD) with Ninja and ccache on every core.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/steps.sh
BUILD=${OPDESK_BUILD:-build}
share_compiler_cache
# Configured every time, so that a tree made with another build type follows
# OPDESK_BUILD_TYPE (Release unless set: no debug information, a small tree).
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE="${OPDESK_BUILD_TYPE:-Release}" >/dev/null
cmake --build "$BUILD" -j "$(nproc)"
# A build with nothing to do must do nothing: a step that runs again every
# time (a generated file rewritten with a new date, a rule whose output is
# never written under its name) relinks dozens of targets on every run. The
# second pass costs half a second when all is well.
again=$(cmake --build "$BUILD" -j "$(nproc)")
if ! grep -q '^ninja: no work to do' <<<"$again"; then
    printf '%s\n' "$again" >&2
    echo "build.sh: a second build in a row did work again (shown above): a step is not up to date after it runs" >&2
    exit 1
fi
