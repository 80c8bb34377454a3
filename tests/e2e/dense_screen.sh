#!/usr/bin/env bash
# The real program on a dense screen (QT_SCALE_FACTOR) under a window manager: every window comes
# up at its size times the scale, each hot area's centre lies on its drawn button in a screenshot,
# the main menu shows the picture painted at twice the size rather than the natural one blown up,
# and clicks on the centres do what the buttons say: each entry opens its window, find finds,
# search finds and its first hit opens the book, close and back leave, minimise minimises, and the
# menu's close or exit ends the program. Printing has its own test.
source "$(dirname "$0")/lib.sh"
kitab=$1 check=$2 scale=$3
# The keys that give «الكتاب» on the Arabic (101) layout the term boxes use.
term_keys="hg;jhf"
term="الكتاب"

# Room for the largest window at twice its size.
XVFB_SCREEN=1920x1440x24 start_display
start_window_manager
scaled() { awk -v s="$scale" -v w="$1" -v h="$2" 'BEGIN { printf "%dx%d", w * s + 0.5, h * s + 0.5 }'; }
clipboard_text() { xclip -selection clipboard -o 2>/dev/null || true; }

# Prints the id of a visible window of the program that is not in the list $1 of ids, waiting up
# to $2 seconds.
wait_other_window() {
    local known=" $1 " timeout=$2 id
    local end=$((SECONDS + timeout))
    while [ $SECONDS -le $end ]; do
        for id in $(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null); do
            [[ $known == *" $id "* ]] || { echo "$id"; return 0; }
        done
        sleep 0.1
    done
    return 1
}

# Window $1 checked as window $2 at the scale; its hot areas' and controls' points, as the checker
# prints them, go to the variable named $3.
check_window() {
    local checked
    checked=$("$check" "$1" "$2" "$scale") || fail "the $2 window at scale $scale"
    printf -v "$3" '%s' "$checked"
}

# Clicks inside window $1 at the point named $2 in the list $3.
click_at() {
    local point
    point=$(awk -v n="$2" '$1 == n { print $2, $3; found = 1 } END { exit !found }' <<<"$3") \
        || fail "no point $2 to click"
    # shellcheck disable=SC2086
    click_in "$1" $point
}

# Hot area $2 of window $1 (its points in $3) takes the window off the screen.
leave_by() {
    click_at "$1" "$2" "$3"
    wait_unmapped "$1" 5 || fail "$2 did not leave its window at scale $scale"
}

QT_SCALE_FACTOR=$scale start_program "$kitab"
splash=$(wait_window "$(scaled 552 316)" 10) || fail "no splash of $(scaled 552 316) at scale $scale"
sleep 0.3
click_in "$splash" 200 200
menu=$(wait_window "$(scaled 640 480)" 5) || fail "no main menu of $(scaled 640 480) at scale $scale"
menu_points=$("$check" "$menu" main "$scale" sharp) || fail "the main menu at scale $scale"

# Entry $1 opens window $2: its id goes to $window, its points to $points.
open_entry() {
    click_at "$menu" "$1" "$menu_points"
    window=$(wait_other_window "$splash $menu" 5) || fail "$1 opened no window at scale $scale"
    check_window "$window" "$2" points
}

# The book: a section picked, a term typed, and its find button finds it, as the copy shows.
open_entry contents book
click_at "$window" section1 "$points"
sleep 0.3
click_at "$window" termbox "$points"
xdotool type --delay 60 "$term_keys"
click_at "$window" find "$points"
sleep 0.2
printf '' | xclip -selection clipboard
xdotool key ctrl+c
for _ in $(seq 40); do [ -n "$(clipboard_text)" ] && break; sleep 0.05; done
[ "$(clipboard_text)" = "$term" ] || fail "find at scale $scale selected '$(clipboard_text)'"
leave_by "$window" close "$points"
open_entry contents book
leave_by "$window" back "$points"

# The search: its search button finds the term, and the first hit opens the book window over it.
open_entry search search
search=$window search_points=$points
click_at "$search" termbox "$search_points"
xdotool key ctrl+a BackSpace
xdotool type --delay 60 "$term_keys"
click_at "$search" search "$search_points"
sleep 0.5
point=$(awk '$1 == "results" { print $2, $3 }' <<<"$search_points")
# shellcheck disable=SC2086
double_click_in "$search" $point
book=$(wait_other_window "$splash $menu $search" 5) || fail "the first hit opened no window at scale $scale"
check_window "$book" book points
leave_by "$book" close "$points"
leave_by "$search" close "$search_points"

open_entry page1 page
leave_by "$window" back "$points"
open_entry page2 page
leave_by "$window" close "$points"
open_entry page3 page
leave_by "$window" back "$points"

# Minimise takes the menu off the screen; activating it, as a task bar does, brings it back.
leave_by "$menu" minimise "$menu_points"
xdotool windowactivate "$menu" 2>/dev/null || xdotool windowmap "$menu"
for _ in $(seq 60); do
    xwininfo -id "$menu" | grep -q "IsViewable" && break
    sleep 0.05
done
xwininfo -id "$menu" | grep -q "IsViewable" || fail "the menu did not come back at scale $scale"
sleep 0.3

# Either of the menu's ways out ends the program; each scale takes one.
leave=close
[ "$scale" = 2 ] || leave=exit
click_at "$menu" "$leave" "$menu_points"
expect_clean_exit 6
echo "1 passed, 0 failed"
