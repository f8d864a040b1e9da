#!/usr/bin/env bash
# Installs what is missing, builds the program (Release), installs it with its report files into
# a program directory outside the build tree, makes the example catalogue there on the first
# run, and starts the window.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
kalv_install_missing $kalv_packages_build

prefix=${KALVINOR_HOME:-$HOME/.local/share/kalvinor}
jobs=$(kalv_build_jobs)
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DKALV_TESTS=OFF \
      -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
cmake --build build/release -j "$jobs"
cmake --install build/release >/dev/null

bindir="$prefix/bin"
if [ -x "$bindir/kalvinor-cli" ] && [ ! -e "$bindir/data/LTOP.DBF" ]; then
    "$bindir/kalvinor-cli" init --sample
fi
if [ ! -x "$bindir/kalvinor" ]; then
    echo "Kalvinor is built and installed in $bindir; the main window is not part of this build yet."
    exit 0
fi
exec "$bindir/kalvinor"
