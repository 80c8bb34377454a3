#!/usr/bin/env bash
# The real program under Xvfb, on a desktop with the keyboard layouts $3 (setxkbmap's list) and
# the options $4: the term box of the book window types Arabic once the program is up, Alt+Shift
# gives Latin and Alt+Shift again Arabic. With an Arabic layout on the desktop, set up with its
# own Alt+Shift switch, that is the desktop's switch; without one it is the program's.
source "$(dirname "$0")/lib.sh"
kitab=$1 xkeys=$2 layouts=$3 options=${4:-}
start_display
# The display is this test's own: its keyboard map goes with it.
setxkbmap -display "$DISPLAY" -layout "$layouts" -option "$options"

# Keys by their position (xkb keycodes), in whatever group the desktop is in.
key_h=43 key_l=46 key_a=38 key_c=54 ctrl=37 alt=64 shift=50

start_program "$kitab"
open_menu_by_click
open_book_window
sleep 0.3
click_in "$book" 640 206         # the term box

# Types the keys, then prints the term box's whole text through the clipboard. Select-all is
# left behind, so the next keys replace the text.
type_and_read() {
    printf '' | xclip -selection clipboard
    "$xkeys" "$@" +$ctrl $key_a $key_c -$ctrl
    local text=""
    for _ in $(seq 40); do
        text=$(xclip -o -selection clipboard -t UTF8_STRING 2>/dev/null) && [ -n "$text" ] && break
        sleep 0.05
    done
    echo "$text"
}
switch_layout() { "$xkeys" +$alt +$shift -$shift -$alt; }

expect_typed() {
    local expected=$1 typed
    shift
    typed=$(type_and_read "$@")
    [ "$typed" = "$expected" ] || fail "on $layouts the keys typed '$typed', not '$expected'"
    echo "typed $typed"
}
expect_typed "ام" $key_h $key_l
switch_layout
expect_typed "hl" $key_h $key_l
switch_layout
expect_typed "ا" $key_h

click_in "$book" 777 18          # the book window's close button: back to the menu
wait_unmapped "$book" 3 || fail "the book window did not close"
click_in "$menu" 620 17          # the menu's close button: the farewell
expect_clean_exit 4
echo "1 passed, 0 failed"
