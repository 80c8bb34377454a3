#!/usr/bin/env bash
# bookgen on a book whose words hold what the files it writes must escape: quotes, a backslash
# and a trigraph in the C++ titles, an ampersand and angle brackets in the metainfo's XML. The
# generated source compiles and keeps the words byte for byte; the desktop entry and the metainfo
# pass their validators. The package's words are the book's: its [package] table in the metainfo,
# the manual page (a line opening with a dot and a backslash kept as text) and CPack's settings;
# a book without one says what it is from its title, author and publisher, and names no address.
set -euo pipefail
bookgen=$1 source_dir=$2 compiler=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

title='عنوان "مقتبس" \ و??='
# A TOML literal string keeps the backslash; sed is given it doubled.
in_sed=${title//\\/\\\\}
sed -e 's/^name_en = .*/name_en = "Pen \& Ink <1>"/' \
    -e "s/^list_title = \"تمهيد\"/list_title = '''$in_sed'''/" \
    "$source_dir/tests/second_book/book.toml" > "$work/book.toml"
cp "$work/book.toml" "$work/plain.toml"
cat >> "$work/book.toml" <<'TOML'

[package]
maintainer = "Dar al-Hibr <books@hibr.example.net>"
homepage = "https://hibr.example.net/daftar"
description_en = """
The Ink Notebook & its <notes>.

.A line that opens with a dot, and C:\\ink.
"""
keywords = ["حبر", "ink"]
screenshots = [{ image = "https://hibr.example.net/menu.png", caption_en = "The menu", caption_ar = "القائمة" }]
TOML
generate() {
    "$bookgen" "$1" "$2" "$source_dir/packaging/kitab.desktop.in" "$source_dir/packaging/kitab.metainfo.xml.in" \
        "$source_dir/packaging/kitab.1.in" || fail "bookgen refused $1"
}
generate "$work/book.toml" "$work/out"
generate "$work/plain.toml" "$work/plain"

cat > "$work/main.cpp" <<'CPP'
#include <cstdio>
#include "content/identity.h"
#include "content/titles.h"
int main() { std::fwrite(content::listTitle(1).data(), 1, content::listTitle(1).size(), stdout); }
CPP
"$compiler" -std=c++20 -Wall -Werror -I "$source_dir/src" "$work/main.cpp" "$work/out/identity.cpp" -o "$work/titles" \
    || fail "the generated identity does not compile"
[ "$("$work/titles")" = "$title" ] || fail "the title came out as '$("$work/titles")'"

desktop-file-validate "$work/out/share/applications/org.kitab.daftar.desktop" || fail "the desktop entry is refused"
grep -qxF 'Name=Pen & Ink <1>' "$work/out/share/applications/org.kitab.daftar.desktop" || fail "the desktop entry's name"
appstreamcli validate --no-net "$work/out/share/metainfo/org.kitab.daftar.metainfo.xml" || fail "the metainfo is refused"
grep -qF '<name>Pen &amp; Ink &lt;1&gt;</name>' "$work/out/share/metainfo/org.kitab.daftar.metainfo.xml" \
    || fail "the metainfo's name is not escaped"
metainfo=$work/out/share/metainfo/org.kitab.daftar.metainfo.xml
for expected in '<p>The Ink Notebook &amp; its &lt;notes&gt;.</p>' '<url type="homepage">https://hibr.example.net/daftar</url>' \
    '<keyword>حبر</keyword>' '<caption xml:lang="ar">القائمة</caption>' '<developer_name>دار الحبر الصغيرة</developer_name>'; do
    grep -qF "$expected" "$metainfo" || fail "the metainfo has no $expected"
done
grep -qxF 'Keywords=ebook;book;reading;Arabic;حبر;ink;' "$work/out/share/applications/org.kitab.daftar.desktop" \
    || fail "the desktop entry does not carry the book's keywords"
desktop-file-validate "$work/out/share/applications/org.kitab.daftar.desktop" || fail "the desktop entry is refused"
plain=$work/plain/share/metainfo/org.kitab.daftar.metainfo.xml
appstreamcli validate --no-net "$plain" || fail "the metainfo of a book without [package] is refused"
grep -qF '<p>Pen &amp; Ink &lt;1&gt; carries one Arabic book, «دفتر الحبر» by أحمد بن يوسف الوراق' "$plain" \
    || fail "a book without [package] is not told by its own words"
! grep -qE 'example\.org|<url|<screenshot' "$plain" || fail "a book without [package] names an address"

manual=$(MANWIDTH=200 man --warnings -l "$work/out/package/manual.1" 2>"$work/man-warnings")
[ ! -s "$work/man-warnings" ] || fail "the manual page has faults: $(cat "$work/man-warnings")"
grep -qF 'daftar - Read the small Arabic book «The Ink Notebook»' <<<"$manual" || fail "the manual page's name line"
grep -qF '.A line that opens with a dot, and C:\ink.' <<<"$manual" || fail "the manual page lost a line: $manual"

grep -qF 'set(CPACK_PACKAGE_CONTACT [==[Dar al-Hibr <books@hibr.example.net>]==])' "$work/out/package/cpack.cmake" \
    || fail "CPack is not given the book's maintainer"
grep -qF 'set(CPACK_DEBIAN_PACKAGE_HOMEPAGE [==[https://hibr.example.net/daftar]==])' "$work/out/package/cpack.cmake" \
    || fail "CPack is not given the book's homepage"
! grep -q 'HOMEPAGE\|CONTACT' "$work/plain/package/cpack.cmake" || fail "CPack is given an address the book has not"
echo "1 passed, 0 failed"
