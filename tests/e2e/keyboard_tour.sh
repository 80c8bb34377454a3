#!/usr/bin/env bash
# The real program under Xvfb, taken through a whole tour by the keyboard alone, no pointer event
# at all: the menu's highlight, the book window's list, find, the popup menu from the keys, copy
# and zoom, a search and a hit opened from the keys, a page and its links, minimise and restore,
# and out through the exit caption of the key cycle. SHOTS=FOLDER keeps the book window at 100,
# 200 and 300 % there, for looking at.
source "$(dirname "$0")/lib.sh"
kitab=$1
shot=${2:-}
# «الكتاب» on the Arabic (101) layout the term boxes use.
term_keys="hg;jhf"
term="الكتاب"

start_display
start_window_manager
start_program "$kitab"

clipboard_text() { xclip -selection clipboard -o 2>/dev/null || true; }
expect_clipboard() {
    for _ in $(seq 40); do [ "$(clipboard_text)" = "$1" ] && return 0; sleep 0.05; done
    fail "$2: the clipboard holds '$(clipboard_text)'"
}
keys() { xdotool key --delay 80 "$@"; }
take_shot() { [ -n "${SHOTS:-}" ] && [ -n "$shot" ] && "$shot" "$1" "$SHOTS/$2.png" || true; }

wait_window 552x316 10 >/dev/null || fail "no splash"
menu=$(wait_window 640x480 6) || fail "the menu did not follow the splash"
sleep 0.3

# The contents: the first Down of the menu highlights it, Enter opens it, with the keys in the list.
keys Down Return
book=$(wait_window 800x600 3) || fail "Down and Enter did not open the book window"
sleep 0.3
keys Down                              # the first section
sleep 0.3
keys ctrl+f
xdotool type --delay 60 "$term_keys"
keys Return                            # find next: the first occurrence, selected in the text
sleep 0.3
printf '' | xclip -selection clipboard
keys shift+F10                         # the popup menu at the caret
wait_popup 3 >/dev/null || fail "Shift+F10 opened no popup menu"
keys Down Return                       # its one item: copy
expect_clipboard "$term" "the popup's copy"
keys Menu
popup=$(wait_popup 3) || fail "the Menu key opened no popup menu"
keys Escape
wait_unmapped "$popup" 2 || fail "Escape did not close the popup menu"
take_shot "$book" zoom-100
keys ctrl+plus ctrl+equal ctrl+plus ctrl+equal ctrl+plus   # 110, 125, 150, 175, 200 %
sleep 0.5
take_shot "$book" zoom-200
keys ctrl+plus ctrl+plus ctrl+plus     # 250, 300, and no further
sleep 0.5
take_shot "$book" zoom-300
printf '' | xclip -selection clipboard
keys ctrl+c                            # the selection still holds the occurrence
expect_clipboard "$term" "the copy at 300 %"
keys ctrl+0
sleep 0.2
# Back to the list, then its ends, each loading its section.
keys shift+Tab shift+Tab End Home
sleep 0.3
keys Escape
wait_unmapped "$book" 3 || fail "Escape did not close the book window"

# A search, and its first line opened by Space at its place in the book.
keys 2
search=$(wait_window 640x250 3) || search=$(wait_window 640x251 1) || fail "2 opened no search window"
sleep 0.3
xdotool type --delay 60 "$term_keys"
keys Return
sleep 0.5
keys Tab Down space
book=$(wait_window 800x600 3) || fail "Space on the first result line did not open the book window"
sleep 0.3
printf '' | xclip -selection clipboard
keys ctrl+c                            # the hit is selected, and the keys are in the text
expect_clipboard "$term" "the copy of the hit opened"
keys Escape
wait_unmapped "$book" 3 || fail "Escape did not close the book window over the search"
keys Escape
wait_unmapped "$search" 3 || fail "Escape did not close the search window"

# The works page: Tab to its first link, Enter follows it, the page zooms; Escape goes back.
keys 5
page=$(wait_window 800x600 3) || fail "5 opened no page"
sleep 0.3
keys Tab Return ctrl+plus ctrl+0
sleep 0.2
keys Escape
wait_unmapped "$page" 3 || fail "Escape did not close the page window"

# Minimise from the keys; the window manager's restore brings the menu back.
keys ctrl+m
wait_unmapped "$menu" 3 || fail "Ctrl+M did not minimise the program"
xdotool windowactivate "$menu" 2>/dev/null || xdotool windowmap "$menu"
for _ in $(seq 60); do xwininfo -id "$menu" | grep -q IsViewable && break; sleep 0.05; done
xwininfo -id "$menu" | grep -q IsViewable || fail "the menu did not come back"
sleep 0.3

# Out through the key cycle: End is the last entry, Down the exit caption below it.
keys End Down Return
expect_clean_exit 10
echo "1 passed, 0 failed"
