#!/usr/bin/env bash
# bookgen on a book whose words hold what the files it writes must escape: quotes, a backslash
# and a trigraph in the C++ titles, an ampersand and angle brackets in the metainfo's XML. The
# generated source compiles and keeps the words byte for byte; the desktop entry and the metainfo
# pass their validators.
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
"$bookgen" "$work/book.toml" "$work/out" "$source_dir/packaging/kitab.desktop.in" \
    "$source_dir/packaging/kitab.metainfo.xml.in" || fail "bookgen refused the description"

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
echo "1 passed, 0 failed"
