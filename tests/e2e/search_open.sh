#!/usr/bin/env bash
# The real program under Xvfb: open the search window, type a word, press Enter, double-click
# the first line, and the book window is on top at 800 x 600 with that occurrence selected;
# then out the way a reader goes, closing each window in turn.
source "$(dirname "$0")/lib.sh"
kitab=$1
term="الكتاب"
start_display
start_program "$kitab"
open_menu_by_click
click_in "$menu" 560 160         # the search entry
search=$(wait_window 640x250 3) || search=$(wait_window 640x251 1) || fail "no search window"
sleep 0.3
click_in "$search" 283 40        # the term box
# The keys that give the term on the Arabic (101) layout the program turns on: plain keys of
# the display's own keyboard map, which xdotool need not remap while it types.
xdotool type --delay 50 "hg;jhf"
xdotool key Return
# The search runs in the key's handler, so a double-click sent after the key reaches the list
# once its lines are there.
double_click_in "$search" 300 80   # the first line
if ! book=$(wait_window 800x600 10); then
    wait_dialog 0 >/dev/null && fail "the search found nothing"
    fail "double-clicking the first line did not open the book window"
fi

# Prints WIDTHxHEIGHT of the top-most mapped window (xwininfo lists the top of the stack first).
top_window_size() {
    local id
    for id in $(xwininfo -root -children | awk '/^ +0x/ {print $1}'); do
        xwininfo -id "$id" | grep -q "Map State: IsViewable" || continue
        xwininfo -id "$id" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'
        return
    done
}
top=""
for _ in $(seq 40); do
    top=$(top_window_size)
    [ "$top" = "800x600" ] && break
    sleep 0.05
done
[ "$top" = "800x600" ] || fail "the window on top is ${top:-none}, not the book window"
echo "the book window is on top at 800x600"

# The opened occurrence is the selection: the text's popup menu copies it, and it is the term.
# A right-click on the text opens its popup menu and leaves the selection alone.
position=$(xdotool getwindowgeometry "$book" | awk '/Position/ {print $2}')
xdotool mousemove $((${position%,*} + 400)) $((${position#*,} + 400)) sleep 0.1 click 3
popup=$(wait_popup 3) || fail "no popup menu over the text"
xdotool key Down Return          # its one entry: copy
copied=""
for _ in $(seq 40); do
    copied=$(xclip -o -selection clipboard -t UTF8_STRING 2>/dev/null) && [ -n "$copied" ] && break
    sleep 0.05
done
[ "$copied" = "$term" ] || fail "the book window's selection is '$copied', not '$term'"
echo "the opened hit is selected: $copied"

click_in "$book" 777 18          # the book window's close button: back to the results
wait_unmapped "$book" 3 || fail "the book window did not close"
click_in "$search" 622 17        # the search window's close button: back to the menu
wait_unmapped "$search" 3 || fail "the search window did not close"
click_in "$menu" 620 17          # the menu's close button: the farewell
expect_clean_exit 4
echo "1 passed, 0 failed"
