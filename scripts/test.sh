#!/usr/bin/env bash
# Installs what is missing, builds the tests and runs them all: a Debug build with the address
# and undefined-behaviour sanitizers, the fuzz targets, and a Release build with clang++-14;
# every build with warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
kalv_install_missing $kalv_packages_build $kalv_packages_test

jobs=$(kalv_build_jobs)
cmake -S . -B build/debug -DCMAKE_BUILD_TYPE=Debug -DKALV_SANITIZE=ON -DKALV_WERROR=ON >/dev/null
cmake --build build/debug -j "$jobs"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

# The table engine's fuzz target: a separate clang build with libFuzzer, run for a fixed time on
# its committed corpus. Its chatter goes to a log; a finding prints the log's end and fails.
cmake -S tests/platform/dbase/fuzz -B build/fuzz -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build/fuzz -j "$jobs" >/dev/null
mkdir -p build/fuzz/corpus
if build/fuzz/dbase_fuzz -max_total_time=20 -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
        -artifact_prefix=build/fuzz/ build/fuzz/corpus tests/platform/dbase/fuzz/corpus \
        >build/fuzz/fuzz.log 2>&1; then
    echo "dbase fuzz: $(grep -E '^Done [0-9]+ runs' build/fuzz/fuzz.log | tail -n 1)"
else
    tail -n 60 build/fuzz/fuzz.log
    echo "dbase fuzz: FAILED (see build/fuzz/fuzz.log and build/fuzz/crash-*)"
    exit 1
fi

# The import parser's and the settings reader's fuzz targets, the same way, a shorter time each.
kalv_fuzz() {  # name source-dir seconds
    cmake -S "$2" -B "build/fuzz-$1" -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=Debug >/dev/null
    cmake --build "build/fuzz-$1" -j "$jobs" >/dev/null
    mkdir -p "build/fuzz-$1/corpus"
    if "build/fuzz-$1/$1_fuzz" -max_total_time="$3" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
            -artifact_prefix="build/fuzz-$1/" "build/fuzz-$1/corpus" "$2/corpus" \
            >"build/fuzz-$1/fuzz.log" 2>&1; then
        echo "$1 fuzz: $(grep -E '^Done [0-9]+ runs' "build/fuzz-$1/fuzz.log" | tail -n 1)"
    else
        tail -n 60 "build/fuzz-$1/fuzz.log"
        echo "$1 fuzz: FAILED (see build/fuzz-$1/fuzz.log and build/fuzz-$1/crash-*)"
        exit 1
    fi
}
kalv_fuzz import tests/import/fuzz 15
kalv_fuzz settings tests/settings/fuzz 15

ctest --test-dir build/debug --output-on-failure -j "$jobs" --timeout 600

# The same suite on an optimised build (as users run it) made by the second compiler: a test
# that passes only when the build is slow, or code that only one compiler takes, fails here.
cmake -S . -B build/clang -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=Release -DKALV_WERROR=ON >/dev/null
cmake --build build/clang -j "$jobs"
ctest --test-dir build/clang --output-on-failure -j "$jobs" --timeout 600

# The Debian package, built from the tree: its file list, control data, linters, and the
# extracted programs run as a user who is not root (tests/packaging/check_package.sh).
rm -rf build/package-out
bash scripts/package.sh build/package-out
bash tests/packaging/check_package.sh build/package-out/kalvinor_*.deb
