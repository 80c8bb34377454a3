#!/usr/bin/env bash
# A publisher's own book, from its description alone, as the README's "Publishing a book" chapter
# walks through it: scripts/book on tests/publisher_book copied to a folder of its own, outside the
# kit. It puts the program, its package and the converted sections and pages into the output and
# changes nothing in the kit; the sections keep their sources' bold and italic; the UTF-8 and
# UTF-16 pages are windows-1256 and right to left, Arabic-Indic digits as references; lintian finds
# no error in the package, which says what the book is in its own words; and the program starts
# under Xvfb, shows its book window and its UTF-16 page, and ends through its farewell.
source "$(dirname "$0")/lib.sh"
kit=$1
work=$(mktemp -d)
at_exit rm -rf "$work"
cp -r "$kit/tests/publisher_book" "$work/book"
touch "$work/before"

DEPS=${DEPS:-run} "$kit/scripts/book" "$work/book/book.toml" "$work/out" >"$work/log" 2>&1 \
    || { tail -40 "$work/log"; fail "scripts/book did not build the book"; }
out=$work/out
changed=$(find "$kit" -newer "$work/before" -not -path "$kit/build*" -not -path "$kit/.git/*" -print -quit)
[ -z "$changed" ] || fail "scripts/book changed the kit: $changed"
for file in hadaiq trial1.rtf trial2.rtf trial3.rtf trial4.rtf trial5.rtf first1.htm first2.htm; do
    [ -s "$out/$file" ] || fail "no $file in the output"
done
deb=$(find "$out" -maxdepth 1 -name 'hadaiq_*.deb' -print -quit)
[ -n "$deb" ] || fail "no package hadaiq_*.deb in the output"
echo "the output holds the program, $(basename "$deb"), the five sections and the two pages"

# Each source's bold and italic word, in code page 1256, as the section carries it.
declare -A bold=([1]="\\\\b \\\\'e6\\\\'d1\\\\'cf" [2]="\\\\b \\\\'c3\\\\'cd\\\\'e3\\\\'d1\\\\'e5" \
                 [3]="\\\\b \\\\'ed\\\\'dd\\\\'e6\\\\'cd" [4]="\\\\b \\\\'ca\\\\'da\\\\'d8\\\\'ed")
declare -A italic=([1]="\\\\i \\\\'ed\\\\'c7\\\\'d3\\\\'e3\\\\'ed\\\\'e4" [2]="\\\\i \\\\'c3\\\\'c8\\\\'ed\\\\'d6\\\\'e5" \
                   [3]="\\\\i \\\\'ed\\\\'d3\\\\'e5\\\\'d1" [4]="\\\\i \\\\'ca\\\\'d3\\\\'c3\\\\'e1")
for n in 1 2 3 4; do
    grep -q "${bold[$n]}" "$out/trial$n.rtf" || fail "section $n lost its source's bold"
    grep -q "${italic[$n]}" "$out/trial$n.rtf" || fail "section $n lost its source's italic"
done
echo "the text, .odt, .docx and LibreOffice RTF sections keep their bold and italic words"

for page in first1.htm first2.htm; do
    grep -q '<html dir="rtl"' "$out/$page" || fail "$page is not right to left"
    grep -qE 'charset="?windows-1256' "$out/$page" || fail "$page does not declare windows-1256"
    ! grep -qP '\x00' "$out/$page" || fail "$page is still UTF-16"
done
grep -qF '&#1633;&#1635;&#1640;&#1637;' "$out/first1.htm" || fail "the UTF-8 page's digits are not references"
grep -qF '&#1636;&#1632;' "$out/first2.htm" || fail "the UTF-16 page's digits are not references"
echo "the UTF-8 and UTF-16 pages are windows-1256, right to left, their digits as references"

[ -s "$out/lintian.txt" ] || [ -f "$out/lintian.txt" ] || fail "scripts/book did not run lintian"
! grep -q '^E:' "$out/lintian.txt" || fail "lintian finds errors: $(cat "$out/lintian.txt")"
fields=$(dpkg-deb -f "$deb" Package Maintainer Homepage Depends Description)
grep -qx 'Package: hadaiq' <<<"$fields" || fail "the package is not named after the book's command"
grep -qF 'Maintainer: Dar al-Hadaiq <books@hadaiq.example.net>' <<<"$fields" || fail "the package's maintainer: $fields"
grep -qF 'Homepage: https://hadaiq.example.net/' <<<"$fields" || fail "the package's homepage: $fields"
grep -qE '(^|, )qt6-translations-l10n(,|$)' <<<"$(dpkg-deb -f "$deb" Depends)" || fail "the package does not need Qt's translations"
grep -qF 'The Breeze of the Gardens' <<<"$fields" || fail "the package does not describe its book: $fields"
! grep -qi 'kitab\|manners of reading' <<<"$fields" || fail "the package describes the shipped book: $fields"
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for file in ./usr/bin/hadaiq ./usr/share/man/man1/hadaiq.1.gz ./usr/share/doc/hadaiq/copyright \
    ./usr/share/applications/org.example.hadaiq.desktop ./usr/share/metainfo/org.example.hadaiq.metainfo.xml; do
    grep -qxF "$file" <<<"$contents" || fail "the package has no $file"
done
! grep -q 'rtftext\|kitab' <<<"$contents" || fail "the package carries the kit's own files"
echo "lintian finds no error; the package is the book's: its name, maintainer, homepage and words"

start_display
start_program "$out/hadaiq"
open_menu_by_click
xdotool key 1                     # the contents
book=$(wait_window 800x600 5) || fail "no book window"
xdotool key Down Down             # the section made from the .odt
sleep 0.5
xdotool key Escape
wait_unmapped "$book" 3 || fail "the book window did not close"
xdotool key 4                     # the page about the garden, written in UTF-16
page=$(wait_window 800x600 5) || fail "no page window"
[ -f "$XDG_RUNTIME_DIR/hadaiq/2.htm" ] || fail "the page is not unpacked into \$XDG_RUNTIME_DIR/hadaiq"
cmp -s "$XDG_RUNTIME_DIR/hadaiq/2.htm" "$out/first2.htm" || fail "the page shown is not the converted page"
xdotool key Escape
wait_unmapped "$page" 3 || fail "the page window did not close"
click_in "$menu" 620 17           # close: the farewell
expect_clean_exit 6
echo "the program of the book starts, shows its sections and its UTF-16 page, and ends"
echo "1 passed, 0 failed"
