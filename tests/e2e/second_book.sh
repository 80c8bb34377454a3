#!/usr/bin/env bash
# The program built for the second, small book (tests/second_book), driven under Xvfb and read as
# a screen reader reads it: its menu shows its own picture, painted with its title, and offers
# its three entries only; its section titles are in the book window's list and in the search
# result lines; its one page shows.
# Runs itself again inside a private D-Bus session, which carries the AT-SPI bus.
if [ -z "${SECOND_BOOK_SESSION:-}" ]; then
    SECOND_BOOK_SESSION=1 exec dbus-run-session -- bash "$0" "$@"
fi
source "$(dirname "$0")/lib.sh"
program=$1 artwork=$2 xpicture=$3 description=$4 shipped_menu=$5
name=$(basename "$program")
tree() { /usr/bin/python3 "$(dirname "$0")/atspi_tree.py" "$name" "$@" 2>/dev/null; }
# Waits up to 5 seconds for a line holding $1 among the nodes (or, with $2 = text, their texts);
# prints them, unindented.
wait_tree() {
    local out=""
    for _ in $(seq 50); do
        out=$(tree ${2:-} | sed 's/^ *//' || true)
        grep -qF -- "$1" <<<"$out" && { echo "$out"; return 0; }
        sleep 0.1
    done
    echo "$out"
    return 1
}

start_display
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
/usr/libexec/at-spi-bus-launcher --launch-immediately &
at_exit "kill $! 2>/dev/null"
work=$(mktemp -d)
at_exit rm -rf "$work"

# The splash and the menu show the pictures the artwork tool paints from this book's
# description, which carry its title, and not the shipped book's.
QT_QPA_PLATFORM=offscreen "$artwork" "$description" "$work" >/dev/null
start_program "$program"
splash=$(wait_window 552x316 10) || fail "no splash"
sleep 0.3
"$xpicture" "$splash" "$work/splash.jpg" || fail "the splash does not show the picture painted for this book"
open_menu_by_click
"$xpicture" "$menu" "$work/main.jpg" || fail "the menu does not show the picture painted for this book"
! "$xpicture" "$menu" "$shipped_menu" >/dev/null || fail "the menu shows the shipped book's picture"
echo "the splash and the menu show this book's own pictures"

# Three entries, named by this book's captions; none of the shipped book's page entries.
buttons=$(wait_tree "push button: خروج" | grep -F "push button:") || fail "no menu over the bus"
echo "$buttons"
for caption in "الفهرس" "بحث" "عن المؤلف"; do
    grep -qxF "push button: $caption" <<<"$buttons" || fail "no entry $caption"
done
# With the close, minimise and exit areas, six buttons: none laid where the missing entries would be.
[ "$(grep -c . <<<"$buttons")" = 6 ] || fail "the menu has other buttons than its three entries and three controls"
echo "the menu offers: الفهرس، بحث، عن المؤلف"

# The book window's list: this book's five titles.
tree press "الفهرس" || fail "the contents entry could not be pressed"
book=$(wait_window 800x600 5) || fail "no book window"
list=$(wait_tree "list item: تمهيد") || fail "the list does not show the first title"
for title in "تمهيد" "الباب الأول: القلم" "الباب الثاني: الورق" "الباب الثالث: المداد" "خاتمة"; do
    grep -qxF "list item: $title" <<<"$list" || fail "the list has no line $title"
done
echo "the book window lists this book's five sections"
click_in "$book" 742 578          # back
wait_unmapped "$book" 3 || fail "the book window did not close"

# The search: «الحبر» is in every section once, so one line a section, each read by a screen
# reader as its number of the five and its section's search title, the words around it after.
tree press "بحث" || fail "the search entry could not be pressed"
search=$(wait_window 640x250 3) || search=$(wait_window 640x251 1) || fail "no search window"
sleep 0.3
click_in "$search" 283 40         # the term box
xdotool type --delay 50 "hgpfv"  # الحبر on the Arabic (101) layout
xdotool key Return
lines=$(wait_tree "الخاتمة") || fail "the search lines do not name the last section"
for title in "التمهيد" "الباب الأول: القلم" "الباب الثاني: الورق" "الباب الثالث: المداد" "الخاتمة"; do
    [ "$(grep -cE "^list item: [1-5] من 5، ${title} \| .*الحبر" <<<"$lines")" = 1 ] || fail "no one search line for $title"
done
echo "the search gives one line a section, named by this book's search titles"
click_in "$search" 622 17         # close
wait_unmapped "$search" 3 || fail "the search window did not close"

# The one page.
tree press "عن المؤلف" || fail "the page entry could not be pressed"
page=$(wait_window 800x600 5) || fail "no page window"
wait_tree "نسخ الكتب بيده" text >/dev/null || fail "the page window does not show the page"
# Unpacked into a working folder named after this program, not the shipped one's.
[ -f "$XDG_RUNTIME_DIR/daftar/1.htm" ] || fail "the page is not in \$XDG_RUNTIME_DIR/daftar"
[ ! -e "$XDG_RUNTIME_DIR/kitab" ] || fail "the program works in the shipped program's folder"
echo "the page window shows the page about the author, from $XDG_RUNTIME_DIR/daftar"
click_in "$page" 728 578          # back
wait_unmapped "$page" 3 || fail "the page window did not close"

click_in "$menu" 620 17           # close: the farewell
expect_clean_exit 4
echo "1 passed, 0 failed"
