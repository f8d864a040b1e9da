#!/usr/bin/env bash
# Installs what is missing, builds the program (Release), installs it for this user, makes the
# example catalogue on the first run, and starts the window (not with --no-window).
#
#   programs:  $KALVINOR_PREFIX (default ~/.local/opt/kalvinor), linked into ~/.local/bin
#   menu:      ~/.local/share/applications/kalvinor.desktop, with the paths of this install
#   catalogue, settings, report files: the program directory, $KALVINOR_HOME or
#              ${XDG_DATA_HOME:-~/.local/share}/kalvinor, never touched by a re-run
set -euo pipefail
cd "$(dirname "$0")/.."
start_window=1
[ "${1:-}" = "--no-window" ] && start_window=""
. scripts/deps.sh
kalv_install_missing $kalv_packages_build

prefix=${KALVINOR_PREFIX:-$HOME/.local/opt/kalvinor}
program_dir=${KALVINOR_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/kalvinor}
jobs=$(kalv_build_jobs)
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DKALV_TESTS=OFF -DKALV_PORTABLE=OFF \
      -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
cmake --build build/release -j "$jobs"
cmake --install build/release >/dev/null

# An earlier install kept everything beside its programs in ~/.local/share/kalvinor/bin: its
# catalogue, settings and report files move to the program directory once, if that has none.
old="$HOME/.local/share/kalvinor/bin"
if [ -z "${KALVINOR_HOME:-}" ] && [ -d "$old" ] && [ ! -e "$program_dir/Kalvinor.ini" ] &&
   [ ! -e "$program_dir/data" ]; then
    mkdir -p "$program_dir"
    for f in data Databases.ini Kalvinor.ini LAll.RPT LGrp.RPT LSGrp.RPT; do
        [ -e "$old/$f" ] && mv "$old/$f" "$program_dir/"
    done
    rm -f "$old"/kalvinor "$old"/kalvinor-cli "$old"/kalvinor-report
    rmdir "$old" 2>/dev/null || true
fi

# The programs on the user's search path and the window in the desktop's menu.
mkdir -p "$HOME/.local/bin" "$HOME/.local/share/applications"
for program in kalvinor kalvinor-cli kalvinor-report; do
    ln -sfn "$prefix/bin/$program" "$HOME/.local/bin/$program"
done
sed -e "s|^Exec=kalvinor\$|Exec=$prefix/bin/kalvinor|" \
    -e "s|^Icon=kalvinor\$|Icon=$prefix/share/icons/hicolor/256x256/apps/kalvinor.png|" \
    "$prefix/share/applications/kalvinor.desktop" >"$HOME/.local/share/applications/kalvinor.desktop"
command -v update-desktop-database >/dev/null &&
    update-desktop-database -q "$HOME/.local/share/applications" 2>/dev/null || true

if [ ! -e "$program_dir/Kalvinor.ini" ] && [ ! -e "$program_dir/data" ]; then
    "$prefix/bin/kalvinor-cli" init --sample
fi

echo "Kalvinor is installed in $prefix; its catalogue and settings are in $program_dir."
echo "Next time, start it from the desktop's menu (Office: Kalvinor) or type: kalvinor"
case ":$PATH:" in
    *":$HOME/.local/bin:"*) ;;
    *) echo "($HOME/.local/bin is not on your PATH yet: type $HOME/.local/bin/kalvinor, or log in again.)" ;;
esac
[ -n "$start_window" ] || exit 0
exec "$prefix/bin/kalvinor"
