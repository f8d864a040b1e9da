#!/usr/bin/env bash
# Checks a built Debian package: bash tests/packaging/check_package.sh PACKAGE.deb
#   - its file list is exactly what a system install holds;
#   - its control data (name, version, architecture, the Qt libraries in Depends);
#   - lintian finds no errors; the desktop entry and the AppStream metainfo validate;
#   - the programs of the extracted package run as a user who is not root, with that user's
#     program directory made under their home: init --sample, html all, a report as PDF, and
#     the help and version of all three.
set -euo pipefail
deb=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
version=$(sed -n 's/^project(Kalvinor VERSION \([0-9.]*\).*/\1/p' "$here/../../CMakeLists.txt")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
fail() { echo "package check: $*" >&2; exit 1; }

case $(basename "$deb") in
    kalvinor_${version}_$(dpkg --print-architecture).deb) ;;
    *) fail "unexpected file name $(basename "$deb")" ;;
esac

# The file list.
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' | grep -v '/$' | sort >"$work/files"
{
    printf '%s\n' /usr/bin/kalvinor /usr/bin/kalvinor-cli /usr/bin/kalvinor-report \
        /usr/share/applications/kalvinor.desktop \
        /usr/share/bash-completion/completions/kalvinor-cli \
        /usr/share/doc/kalvinor/changelog.gz /usr/share/doc/kalvinor/copyright \
        /usr/share/icons/hicolor/scalable/apps/kalvinor.svg \
        /usr/share/kalvinor/reports/LAll.RPT /usr/share/kalvinor/reports/LGrp.RPT \
        /usr/share/kalvinor/reports/LSGrp.RPT \
        /usr/share/man/man1/kalvinor.1.gz /usr/share/man/man1/kalvinor-cli.1.gz \
        /usr/share/man/man1/kalvinor-report.1.gz \
        /usr/share/metainfo/io.github.kalvinor.Kalvinor.metainfo.xml
    for size in 16 32 48 64 128 256; do
        echo "/usr/share/icons/hicolor/${size}x${size}/apps/kalvinor.png"
    done
} | sort >"$work/expected"
diff -u "$work/expected" "$work/files" || fail "the file list differs (- expected, + in the package)"
dpkg-deb -c "$deb" | awk '$2 != "root/root" {bad=1} END {exit bad}' || fail "a file not owned by root"

# The control data.
[ "$(dpkg-deb -f "$deb" Package)" = kalvinor ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6; do
    echo "$depends" | grep -q "\b$lib\b" || fail "Depends lacks $lib: $depends"
done

# The linters.
lintian --fail-on error --suppress-tags no-manual-page "$deb" >"$work/lintian" 2>&1 ||
    { cat "$work/lintian"; fail "lintian found errors"; }
dpkg-deb -x "$deb" "$work/root"
desktop-file-validate "$work/root/usr/share/applications/kalvinor.desktop" || fail "desktop entry"
grep -qx 'Exec=kalvinor' "$work/root/usr/share/applications/kalvinor.desktop" || fail "Exec"
grep -qx 'Icon=kalvinor' "$work/root/usr/share/applications/kalvinor.desktop" || fail "Icon"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/io.github.kalvinor.Kalvinor.metainfo.xml" \
    >"$work/appstream" 2>&1 || { cat "$work/appstream"; fail "AppStream metainfo"; }
for page in kalvinor kalvinor-cli kalvinor-report; do
    zcat "$work/root/usr/share/man/man1/$page.1.gz" | grep -q '^\.TH' || fail "manual page $page"
done

# The extracted programs as a user who is not root, in a home of their own.
home="$work/home"
mkdir -p "$home"
as_user() {
    if [ "$(id -u)" -eq 0 ]; then
        chown nobody:nogroup "$home"
        runuser -u nobody -- env -i PATH=/usr/bin:/bin HOME="$home" LANG=C.UTF-8 "$@"
    else
        env -i PATH=/usr/bin:/bin HOME="$home" LANG=C.UTF-8 "$@"
    fi
}
bin="$work/root/usr/bin"
for program in kalvinor kalvinor-cli kalvinor-report; do
    [ "$(as_user "$bin/$program" --version)" = "$program $version" ] || fail "$program --version"
    as_user "$bin/$program" --help | grep -q "^Использование: $program " || fail "$program --help"
done
as_user "$bin/kalvinor-cli" init --sample 2>"$work/init.err" || { cat "$work/init.err"; fail "init --sample"; }
data="$home/.local/share/kalvinor"
for file in data/LTOP.DBF data/LSTOP.DBF data/LDEV.DBF LAll.RPT LGrp.RPT LSGrp.RPT; do
    [ -f "$data/$file" ] || fail "no $data/$file"
done
as_user "$bin/kalvinor-cli" html all --output "$home/price.htm" 2>"$work/html.err" ||
    { cat "$work/html.err"; fail "html all"; }
grep -q 'charset=windows-1251' "$home/price.htm" || fail "the document"
# Standard output into a file of the user's, as their own shell would have opened it.
touch "$work/stdout.htm"
[ "$(id -u)" -eq 0 ] && chown nobody:nogroup "$work/stdout.htm"
as_user "$bin/kalvinor-cli" html group 1 --output - >"$work/stdout.htm" 2>"$work/stdout.err" ||
    { cat "$work/stdout.err"; fail "html --output -"; }
grep -q '</html>' "$work/stdout.htm" || fail "the document on standard output"
as_user "$bin/kalvinor-cli" report all --pdf "$home/all.pdf" 2>"$work/report.err" ||
    { cat "$work/report.err"; fail "report all --pdf"; }
[ -s "$home/all.pdf" ] || fail "no PDF"
[ ! -e "$bin/data" ] && [ ! -e "$bin/Kalvinor.ini" ] || fail "files were left beside the programs"
echo "package check: $(basename "$deb") passed"
