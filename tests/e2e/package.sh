#!/usr/bin/env bash
# The Debian package CPack makes: the desktop entry and metainfo pass their validators, lintian
# finds no error, and once apt has installed it the installed program answers --version and goes
# from its splash to the farewell under Xvfb. The package is removed again afterwards.
source "$(dirname "$0")/lib.sh"
build_dir=$1 source_dir=$2
if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: installing a package needs root"
    exit 77
fi
if dpkg-query -W -f='${Status}' kitab 2>/dev/null | grep -q "install ok installed"; then
    echo "SKIP: a kitab package is installed already; not touching it"
    exit 77
fi

share="$build_dir/assets/kitab_resources/share"
desktop-file-validate "$share/applications/org.kitab.kitab.desktop" || fail "the desktop entry is refused"
appstreamcli validate --pedantic --no-net "$share/metainfo/org.kitab.kitab.metainfo.xml" \
    || fail "the metainfo is refused"

work=$(mktemp -d)
installed=""
remove_package() {
    [ -z "$installed" ] || DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq kitab >/dev/null 2>&1
}
at_exit remove_package
at_exit rm -rf "$work"
trap stop_all EXIT

(cd "$build_dir" && cpack -B "$work" >/dev/null) || fail "cpack made no package"
deb=$(find "$work" -maxdepth 1 -name 'kitab_*.deb' -print -quit)
[ -n "$deb" ] || fail "no .deb in the cpack output"
lintian_out=$(lintian "$deb" 2>&1 | grep -v 'running with root privileges' || true)
echo "$lintian_out"
grep -q '^E:' <<<"$lintian_out" && fail "lintian reports errors"
# Printing loads libcups when it is first needed; nothing but this line makes apt install it.
dpkg-deb -f "$deb" Depends | grep -Eq '(^|, )libcups2([ ,]|$)' || fail "the package does not depend on libcups2"
# The program is Arabic only with Qt's own texts translated.
dpkg-deb -f "$deb" Depends | grep -Eq '(^|, )qt6-translations-l10n([ ,]|$)' || fail "the package does not need Qt's translations"
# What the package says is the book's description's; no made-up address.
! dpkg-deb -f "$deb" Homepage | grep -q . || fail "the package names a homepage the book has not"
dpkg-deb -f "$deb" Description | grep -qF 'Arabic e-book on the manners of reading' || fail "the package's summary is not the book's"

DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null 2>&1 || fail "apt could not install $deb"
installed=1
[ "$(/usr/bin/kitab --version)" = "kitab $(dpkg-query -W -f='${Version}' kitab | cut -d- -f1)" ] \
    || fail "the installed program gives another version"
bash "$source_dir/tests/app/run_path.sh" /usr/bin/kitab || fail "the installed program has a run path"
# A PNG's width and height, as WIDTHxHEIGHT, from its header.
png_size() { od -An -tu4 --endian=big -j16 -N8 "$1" | awk '{print $1 "x" $2}'; }
for size in 48x48 64x64 128x128 256x256; do
    icon=/usr/share/icons/hicolor/$size/apps/org.kitab.kitab.png
    [ -f "$icon" ] || fail "no $size icon in the hicolor theme"
    [ "$(png_size "$icon")" = "$size" ] || fail "the $size icon is $(png_size "$icon")"
done
grep -q '<svg' /usr/share/icons/hicolor/scalable/apps/org.kitab.kitab.svg || fail "no scalable icon in the hicolor theme"

start_display
start_program /usr/bin/kitab
open_menu_by_click
click_in "$menu" 620 17          # close: the farewell
expect_clean_exit 6
echo "1 passed, 0 failed"
