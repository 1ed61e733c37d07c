#!/usr/bin/env bash
# Configures and builds into ./build (or $OPDESK_BUILD) with Ninja and ccache on every core.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${OPDESK_BUILD:-build}
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.ccache}
# Paths relative to the checkout, so that another clone of the same sources
# (CI's, a worktree) hits the same cache entries.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
if [ ! -f "$BUILD/build.ninja" ]; then
    cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$BUILD" -j "$(nproc)"
