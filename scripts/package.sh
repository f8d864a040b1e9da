#!/usr/bin/env bash
# Builds the Debian package of this tree: bash scripts/package.sh OUTDIR writes
# OUTDIR/kalvinor_<version>_<arch>.deb. A Release build for /usr in build/package, without the
# portable install (the programs there never keep files in /usr/bin, not even for root), made
# into a package by CPack, which takes the package's Depends from the libraries the programs
# link (dpkg-shlibdeps).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -ne 1 ]; then
    echo "usage: bash scripts/package.sh OUTDIR" >&2
    exit 2
fi
mkdir -p "$1"
outdir=$(cd "$1" && pwd)
. scripts/deps.sh
kalv_install_missing $kalv_packages_build $kalv_packages_package

jobs=$(kalv_build_jobs)
cmake -S . -B build/package -DCMAKE_BUILD_TYPE=Release -DKALV_TESTS=OFF -DKALV_PORTABLE=OFF \
      -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build build/package -j "$jobs"
rm -rf build/package/_CPack_Packages
(cd build/package && cpack -G DEB -B "$outdir" >/dev/null)
rm -rf "$outdir/_CPack_Packages"
ls "$outdir"/kalvinor_*.deb
