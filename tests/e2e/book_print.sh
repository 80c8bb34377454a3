#!/usr/bin/env bash
# The real program under Xvfb prints a section through a real CUPS queue (cups-pdf, given to the
# program as the user's default printer): the PDF it makes holds the section's first words.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/cups.sh"
kitab=$1 rtftext=$2 section=$3
start_cups_pdf
start_display
marker=$(mktemp)
start_program "$kitab"
open_menu_by_click
click_in "$menu" 560 80          # the contents entry
book=$(wait_window 800x600 3) || fail "the contents entry did not open the book window"
sleep 0.3
click_in "$book" 400 63          # the first item of the section list: the introduction
sleep 0.5
click_in "$book" 72 569          # the print caption
pdf=""
for _ in $(seq 300); do
    pdf=$(find "$PDF_DIR" -name '*.pdf' -newer "$marker" -print -quit 2>/dev/null)
    # Done when the queue is empty and the file has stopped growing.
    if [ -n "$pdf" ] && [ -z "$(lpstat -o PDF 2>/dev/null)" ]; then
        size=$(stat -c %s "$pdf"); sleep 0.3
        [ "$size" -gt 0 ] && [ "$size" = "$(stat -c %s "$pdf")" ] && break
    fi
    sleep 0.1
done
[ -n "$pdf" ] || fail "no PDF came out of the queue"
# cups-pdf turns the job into PostScript and back through Ghostscript, which keeps the glyphs but
# not the text behind the embedded Arabic faces; what is on paper is then read back with OCR.
# Letters only: OCR reads vowel marks and punctuation least well.
strip_marks() { perl -CSD -pe 's/[\x{064B}-\x{0652}]//g; s/[^\p{L}\s]/ /g'; }
text=$(pdftotext "$pdf" - 2>/dev/null | tr -s ' \n' '  ' || true)
pdftoppm -r 300 -f 1 -l 1 -png "$pdf" "$marker.page" 2>/dev/null
text="$text $(tesseract "$marker.page-1.png" - -l ara 2>/dev/null | tr -s ' \n' '  ')"
text=$(strip_marks <<<"$text")
found=0
section_text=$("$rtftext" "$section")
first=$(strip_marks <<<"$section_text" | tr -s ' \n' '\n' | grep -v '^$' | head -n 10 || true)
for word in $first; do
    grep -qF -- "$word" <<<"$text" && found=$((found + 1)) || echo "not read back: $word"
done
# OCR misreads a word here and there; seven of the first ten is the section on paper.
[ "$found" -ge 7 ] || fail "the printed PDF holds only $found of the section's first ten words"
echo "printed $(basename "$pdf"): $(pdfinfo "$pdf" | awk '/Pages/ {print $2}') pages, $found of the first ten words read back"
rm -f "$marker" "$marker".page* "$pdf"
click_in "$book" 742 579         # back
sleep 0.3
click_in "$menu" 620 17          # close: the farewell
expect_clean_exit 4
echo "1 passed, 0 failed"
