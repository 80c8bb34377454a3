#!/usr/bin/env bash
# The real program under Xvfb, taken through a whole tour many times in one run: every menu entry,
# each section, a find, a copy, a search and a hit, every page, minimise and restore; then exit.
# Resident memory must level off: after the last round it is within a few megabytes of what it was
# once the caches had filled, which a run of more rounds than settled_round shows (CI runs twenty:
# KITAB_TOUR_ROUNDS; a developer's run takes three). Under the sanitizers only the clean exit is
# checked, since their shadow memory and quarantine grow by design.
source "$(dirname "$0")/lib.sh"
kitab=$1
check_memory=${2:-1}
rounds=${3:-${KITAB_TOUR_ROUNDS:-3}}
settled_round=5
# Kilobytes the resident set may still grow between the settled round and the last one.
allowed_growth_kb=$((5 * 1024))
# The keys that give «الكتاب» on the Arabic (101) layout the term boxes use: typing Arabic text
# through xdotool is unreliable on a busy machine.
term_keys="hg;jhf"
term="الكتاب"

start_display
start_window_manager
start_program "$kitab"
open_menu_by_click

resident_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$APP_PID/status"; }

wait_gone() { wait_unmapped "$1" 3; }

clipboard_text() { xclip -selection clipboard -o 2>/dev/null || true; }

tour_book() {
    click_in "$menu" 560 80                        # contents
    local book
    book=$(wait_window 800x600 3) || fail "round $round: the contents entry did not open the book window"
    sleep 0.2
    local item
    for item in 0 1 2 3 4; do
        click_in "$book" 400 $((63 + 13 * item))   # each section of the list
        sleep 0.15
    done
    click_in "$book" 640 206                       # the term box
    xdotool type --delay 60 "$term_keys"           # the Arabic layout makes the term of them
    xdotool key Return                             # find next selects an occurrence
    sleep 0.2
    printf '' | xclip -selection clipboard
    xdotool key ctrl+c                             # the selection goes to the clipboard
    for _ in $(seq 40); do [ -n "$(clipboard_text)" ] && break; sleep 0.05; done
    [ "$(clipboard_text)" = "$term" ] || fail "round $round: the copy gave '$(clipboard_text)'"
    click_in "$book" 742 579                       # back
    wait_gone "$book" || fail "round $round: the book window did not close"
}

tour_search() {
    click_in "$menu" 560 160                       # search
    local search book
    search=$(wait_window 640x250 3) || search=$(wait_window 640x251 1) || fail "round $round: no search window"
    sleep 0.2
    click_in "$search" 283 40                      # the term box
    xdotool key ctrl+a BackSpace
    xdotool type --delay 60 "$term_keys"
    xdotool key Return                             # the search runs inside the key's handler
    double_click_in "$search" 300 80               # open the first hit
    book=$(wait_window 800x600 3) || fail "round $round: the hit did not open the book window"
    sleep 0.2
    click_in "$book" 742 579                       # back to the results
    wait_gone "$book" || fail "round $round: the book window did not close"
    click_in "$search" 622 17                      # close
    wait_gone "$search" || fail "round $round: the search window did not close"
}

tour_pages() {
    local y page
    for y in 240 320 400; do
        click_in "$menu" 560 "$y"                  # a page entry
        page=$(wait_window 800x600 3) || fail "round $round: the page entry at $y opened nothing"
        sleep 0.3
        click_in "$page" 728 579                   # back
        wait_gone "$page" || fail "round $round: the page window did not close"
    done
}

tour_minimise() {
    click_in "$menu" 586 18                        # minimise
    wait_gone "$menu" || fail "round $round: the menu was not minimised"
    xdotool windowactivate "$menu" 2>/dev/null || xdotool windowmap "$menu"
    for _ in $(seq 60); do
        xwininfo -id "$menu" | grep -q "IsViewable" && break
        sleep 0.05
    done
    xwininfo -id "$menu" | grep -q "IsViewable" || fail "round $round: the menu did not come back"
    sleep 0.2
}

settled_kb=0
for round in $(seq "$rounds"); do
    tour_book
    tour_search
    tour_pages
    tour_minimise
    kb=$(resident_kb)
    echo "round $round: resident $kb kB"
    [ "$round" -eq "$settled_round" ] && settled_kb=$kb
done

click_in "$menu" 620 17                            # close: the farewell, then the end
expect_clean_exit 10
if [ "$check_memory" = 1 ] && [ "$rounds" -gt "$settled_round" ]; then
    growth=$((kb - settled_kb))
    echo "resident memory grew $growth kB from round $settled_round to round $rounds"
    [ "$growth" -le "$allowed_growth_kb" ] || fail "resident memory grew $growth kB after round $settled_round"
fi
echo "1 passed, 0 failed"
