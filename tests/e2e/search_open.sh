#!/usr/bin/env bash
# The real program under Xvfb: open the search window, type a word, press Enter, double-click
# the first line, and the book window is on top at 800 x 600.
source "$(dirname "$0")/lib.sh"
kitab=$1
start_display
start_program "$kitab"
open_menu_by_click
click_in "$menu" 560 160         # the search entry
search=$(wait_window 640x250 3) || search=$(wait_window 640x251 1) || fail "no search window"
sleep 0.3
click_in "$search" 283 40        # the term box
xdotool type --delay 50 "الكتاب"
xdotool key Return
sleep 1.5
click_in "$search" 300 80
xdotool click --repeat 2 --delay 80 1   # double-click the first line
book=$(wait_window 800x600 4) || fail "the book window did not open"
sleep 0.5
# The top-most mapped window is the book window (xwininfo lists the top of the stack first).
top=""
for id in $(xwininfo -root -children | awk '/^ +0x/ {print $1}'); do
    xwininfo -id "$id" | grep -q "Map State: IsViewable" || continue
    top="$id $(xwininfo -id "$id" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')"
    break
done
[ "${top#* }" = "800x600" ] || fail "the window on top is ${top:-none}, not the book window"
echo "the book window is on top at 800x600"
kill "$APP_PID"
echo "1 passed, 0 failed"
