# Sourced by the run and test scripts: installs the Debian packages that are missing.
# Works as root and through sudo; does nothing when everything is there.

kalv_packages_build="cmake g++ make pkg-config qt6-base-dev qt6-translations-l10n libgtest-dev fonts-dejavu-core libcli11-dev"
kalv_packages_test="python3 python3-dbfread python3-dbf libdbd-xbase-perl poppler-utils clang-14 libclang-rt-14-dev"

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
