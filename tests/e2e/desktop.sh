#!/usr/bin/env bash
# The real program on a desktop with a window manager (openbox) and a task bar (tint2): Alt+F4 on
# the splash ends it; restoring through the book window's own entry, from the menu and from a
# search hit, leaves every window in working order; a close request on the menu while the book
# window is open is ignored; each window has its own title.
source "$(dirname "$0")/lib.sh"
kitab=$1
start_display
start_window_manager
start_panel

wm_state() { xprop -id "$1" WM_STATE 2>/dev/null | awk '/window state/ {print $3}'; }

# Waits up to $3 seconds for window $1 to reach the window manager's state $2.
wait_state() {
    local end=$((SECONDS + $3))
    while [ $SECONDS -le $end ]; do
        [ "$(wm_state "$1")" = "$2" ] && return 0
        sleep 0.1
    done
    return 1
}

# Double-clicks the first result line until the book window opens (a search under load may still
# be running); its id goes to $book.
open_first_hit() {
    for _ in 1 2 3 4 5; do
        click_in "$search" 300 80
        xdotool click --repeat 2 --delay 80 1
        book=$(wait_window 800x600 3) && return 0
    done
    return 1
}

title() { xprop -id "$1" _NET_WM_NAME | sed 's/^[^"]*"//; s/"$//'; }

# Minimises through the window's minimise area at ($2, $3), then activates the window as a
# task-bar click does.
minimise_and_restore() {
    local id=$1
    click_in "$id" "$2" "$3"
    wait_state "$id" Iconic 3 || fail "the minimise area did not minimise"
    sleep 0.5
    xdotool windowactivate "$id"
    wait_state "$id" Normal 3 || fail "activating the window did not restore it"
    wait_state "$menu" Normal 3 || fail "the menu did not come back with it"
    sleep 0.5
}

# Alt+F4 on the splash during its three seconds ends the program, as closing the main window does.
start_program "$kitab"
splash=$(wait_window 552x316 10) || fail "no splash"
sleep 0.5
[ "$(title "$splash")" = "في صحبة الكتاب" ] || fail "the splash is called '$(title "$splash")'"
xdotool windowactivate --sync "$splash"
xdotool key alt+F4
wait_exit 3 || fail "Alt+F4 on the splash did not end the program"
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"
echo "Alt+F4 on the splash ended the program"

start_program "$kitab"
open_menu_by_click
[ "$(title "$menu")" = "القائمة الرئيسية" ] || fail "the menu is called '$(title "$menu")'"

# Contents, minimise, restore through the book window, back, contents again.
click_in "$menu" 560 80
book=$(wait_window 800x600 3) || fail "no book window"
sleep 0.5
[ "$(title "$book")" = "الفهرس" ] || fail "the book window is called '$(title "$book")'"
minimise_and_restore "$book" 743 18
click_in "$book" 740 579          # back
sleep 0.5
click_in "$menu" 560 80
book=$(wait_window 800x600 3) || fail "the book window did not come back after the restore"
sleep 0.5
[ "$(wm_state "$book")" = Normal ] || fail "the book window came back $(wm_state "$book")"
echo "restored through the book window: its next showing is a window on the screen"

# A close request on the menu, disabled under the book window, is ignored.
wmctrl -i -c "$menu"
sleep 0.5
kill -0 "$APP_PID" 2>/dev/null || fail "a close request on the disabled menu ended the program"
wait_window 800x600 0 >/dev/null || fail "a close request on the disabled menu closed the book window"
click_in "$book" 740 579          # back
sleep 0.5
echo "a close request on the disabled menu was ignored"

# The search window, a hit, minimise the book window and restore it; back; the same hit again.
click_in "$menu" 560 160
search=$(wait_window 640x250 3) || search=$(wait_window 640x251 1) || fail "no search window"
sleep 0.3
click_in "$search" 283 40
# "الكتاب" on the program's Arabic layout, key by key: no keymap change to race with.
xdotool key --delay 50 h g semicolon j h f
xdotool key Return
sleep 1.5
open_first_hit || fail "the hit did not open the book window"
sleep 0.5
minimise_and_restore "$book" 743 18
click_in "$book" 740 579          # back to the results
sleep 0.5
open_first_hit || fail "the hit did not open the book window after the restore"
sleep 0.5
[ "$(wm_state "$book")" = Normal ] || fail "the book window came back $(wm_state "$book")"
echo "restored through the book window shown from a hit: the next hit opens it on the screen"

click_in "$book" 740 579          # back
sleep 0.3
click_in "$search" 622 17         # close the search window
sleep 0.3
click_in "$menu" 589 468          # exit
wait_exit 4 || fail "the program did not end after the exit"
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"
echo "1 passed, 0 failed"
