#!/usr/bin/env bash
# The real program under Xvfb prints the first chapter through real CUPS queues of the test's own
# (cups-pdf, each given to the program as the user's default printer). On a printer that offers
# 600 dots per inch the page rectangle is a 7 x 10.5 inch block on an A4 page; on one that offers
# no 600 the program takes the printer's own (300 here), where the rectangle is cut to the paper.
# The PDF's page boxes and the block's size are read back, and the text by OCR.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/cups.sh"
kitab=$1 rtftext=$2 section=$3
start_cupsd
start_display
work=$(mktemp -d)
at_exit rm -rf "$work"
# cups-pdf writes into the job owner's PDF folder.
PDF_DIR=$(getent passwd "$(id -un)" | cut -d: -f6)/PDF
mkdir -p "$PDF_DIR"
cups_pdf_ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
[ -f "$cups_pdf_ppd" ] || cups_pdf_ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd
grep -q '^\*Resolution 600dpi' "$cups_pdf_ppd" || fail "the cups-pdf PPD offers no 600 dpi to start from"
# The same printer without its 600 dpi: 150, 300 (its default), 1200 and 2400 are left.
sed '/^\*Resolution 600dpi/d' "$cups_pdf_ppd" >"$work/no600.ppd"

add_pdf_queue() {
    lpadmin -p "$1" -E -v cups-pdf:/ -P "$2" 2>/dev/null || fail "cannot add the queue $1"
    at_exit lpadmin -x "$1"
}
queue600=Kitab600_$$ queue300=Kitab300_$$
add_pdf_queue "$queue600" "$cups_pdf_ppd"
add_pdf_queue "$queue300" "$work/no600.ppd"

# Prints the first chapter on queue $1 with the print caption; the PDF's path goes to $pdf.
print_first_chapter() {
    local queue=$1 marker=$work/marker size
    use_printer "$queue"
    touch "$marker"
    start_program "$kitab"
    open_menu_by_click
    open_book_window
    sleep 0.3
    click_in "$book" 400 76          # the second item of the section list: the first chapter
    sleep 0.5
    click_in "$book" 72 569          # the print caption
    pdf=""
    for _ in $(seq 300); do
        pdf=$(find "$PDF_DIR" -name '*.pdf' -newer "$marker" -print -quit 2>/dev/null)
        # Done when the queue is empty and the file has stopped growing.
        if [ -n "$pdf" ] && [ -z "$(lpstat -o "$queue" 2>/dev/null)" ]; then
            size=$(stat -c %s "$pdf"); sleep 0.3
            [ "$size" -gt 0 ] && [ "$size" = "$(stat -c %s "$pdf")" ] && break
        fi
        sleep 0.1
    done
    [ -n "$pdf" ] || fail "no PDF came out of $queue"
    mv "$pdf" "$work/$queue.pdf"
    pdf=$work/$queue.pdf
    click_in "$book" 742 579         # back
    sleep 0.3
    click_in "$menu" 620 17          # close: the farewell
    expect_clean_exit 4
}

# Every page's media box, as "WIDTHxHEIGHT" points, one line a page.
media_boxes() {
    pdfinfo -box -f 1 -l 999 "$1" | awk '/MediaBox/ {printf "%.0fx%.0f\n", $6 - $4, $7 - $5}'
}
# The inked box of each page, in points from the page's bottom left: "X0 Y0 X1 Y1".
ink_boxes() {
    gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=bbox "$1" 2>&1 | awk '/%%HiResBoundingBox/ {print $2, $3, $4, $5}'
}
size_of() { awk '{printf "%.1f x %.1f", $3 - $1, $4 - $2}' <<<"$1"; }

# cups-pdf turns the job into PostScript and back through Ghostscript, which keeps the glyphs but
# not the text behind the embedded Arabic faces; what is on paper is then read back with OCR.
# Letters only: OCR reads vowel marks and punctuation least well.
strip_marks() { perl -CSD -pe 's/[\x{064B}-\x{0652}]//g; s/[^\p{L}\s]/ /g'; }
expect_first_words_read_back() {
    local text found=0 first word
    pdftoppm -r 300 -f 1 -l 1 -png "$1" "$work/page" 2>/dev/null
    text=$(tesseract "$work/page-1.png" - -l ara 2>/dev/null | tr -s ' \n' '  ')
    text=$(strip_marks <<<"$text")
    first=$("$rtftext" "$section" | strip_marks | tr -s ' \n' '\n' | grep -v '^$' | head -n 10 || true)
    for word in $first; do
        grep -qF -- "$word" <<<"$text" && found=$((found + 1)) || echo "not read back: $word"
    done
    # OCR misreads a word here and there; seven of the first ten is the section on paper.
    [ "$found" -ge 7 ] || fail "the printed PDF holds only $found of the section's first ten words"
    echo "$found of the first ten words read back"
}

# At 600 dpi: A4 pages, and a block 4200 x 6300 printer pixels (504 x 756 points) inside the
# printable area. Right-to-left lines end at its right edge, a long one near its left; a full page
# is as tall as the block less at most a line.
print_first_chapter "$queue600"
boxes=$(media_boxes "$pdf")
pages=$(wc -l <<<"$boxes")
[ "$(sort -u <<<"$boxes")" = "595x842" ] || fail "the pages are not A4: $(sort -u <<<"$boxes" | tr '\n' ' ')"
read -r x0 y0 x1 y1 < <(ink_boxes "$pdf" | head -n 1)
echo "600 dpi: $pages A4 pages; the first page's text block is $(size_of "$x0 $y0 $x1 $y1") points, from ($x0, $y0) to ($x1, $y1)"
awk -v x0="$x0" -v y0="$y0" -v x1="$x1" -v y1="$y1" 'BEGIN {
    exit !(x1 - x0 >= 480 && x1 - x0 <= 504.5 && y1 - y0 >= 720 && y1 - y0 <= 756.5 && x0 >= 0 && x1 <= 595 && y0 >= 0 && y1 <= 842)
}' || fail "the first page's text block is not the 7 x 10.5 inch page rectangle"
[ "$pages" -ge 3 ] && [ "$pages" -le 5 ] || fail "the first chapter took $pages pages"
expect_first_words_read_back "$pdf"

# No 600 dpi: 300, where the rectangle is wider than the A4 page and is cut to it.
print_first_chapter "$queue300"
boxes=$(media_boxes "$pdf")
[ "$(sort -u <<<"$boxes")" = "595x842" ] || fail "the pages are not A4: $(sort -u <<<"$boxes" | tr '\n' ' ')"
read -r x0 y0 x1 y1 < <(ink_boxes "$pdf" | head -n 1)
echo "300 dpi: $(wc -l <<<"$boxes") A4 pages; the first page's text block is $(size_of "$x0 $y0 $x1 $y1") points"
awk -v x0="$x0" -v x1="$x1" 'BEGIN { exit !(x0 >= 23 && x1 <= 595 + 1 && x1 - x0 > 520) }' \
    || fail "at the printer's own 300 dpi the text block does not run to the paper's width"
expect_first_words_read_back "$pdf"
echo "1 passed, 0 failed"
