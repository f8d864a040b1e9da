#!/usr/bin/env bash
# Installs what is missing, builds the tests (Debug, with the address and undefined-behaviour
# sanitizers, warnings as errors) and runs them all.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
kalv_install_missing $kalv_packages_build $kalv_packages_test

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build/debug -DCMAKE_BUILD_TYPE=Debug -DKALV_SANITIZE=ON -DKALV_WERROR=ON >/dev/null
cmake --build build/debug -j "$jobs"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
ctest --test-dir build/debug --output-on-failure -j "$jobs" --timeout 600
