# Sourced by the run and test scripts: installs the Debian packages that are missing.
# Works as root and through sudo; does nothing when everything is there.

kalv_packages_build="cmake g++ make pkg-config qt6-base-dev qt6-translations-l10n libgtest-dev fonts-dejavu-core libcli11-dev libxlsxwriter-dev libzip-dev libexpat1-dev"
kalv_packages_test="python3 python3-dbfread python3-dbf python3-html5lib tidy libdbd-xbase-perl poppler-utils clang-14 libclang-rt-14-dev python3-openpyxl python3-odf"
kalv_packages_package="dpkg-dev help2man lintian appstream desktop-file-utils"

kalv_install_missing() {
    local missing=()
    local p
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$p")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# How many compilers to run at once: one a core, but no more than the free memory holds (a
# sanitizer build of a test file takes up to about 1.5 GB), at least one.
kalv_build_jobs() {
    local cores avail_kb by_memory
    cores=$(nproc 2>/dev/null || echo 2)
    avail_kb=$(awk '/^MemAvailable:/ {print $2}' /proc/meminfo 2>/dev/null || echo 0)
    by_memory=$(( avail_kb / 1500000 ))
    if [ "$by_memory" -lt 1 ]; then by_memory=1; fi
    if [ "$by_memory" -lt "$cores" ]; then echo "$by_memory"; else echo "$cores"; fi
}
