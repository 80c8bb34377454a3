#!/usr/bin/env bash
# A second start of the book by the same user, on a desktop (openbox): the running copy comes to
# the front, restored when it was minimised, and the second start ends with status 0 having shown
# no window and touched no file of the working folder. Another book runs beside it. A copy that
# was killed (SIGKILL) leaves nothing that stops the next start.
source "$(dirname "$0")/lib.sh"
kitab=$1 other_book=$2
start_display
start_window_manager
workdir=$XDG_RUNTIME_DIR/kitab

wm_state() { xprop -id "$1" WM_STATE 2>/dev/null | awk '/window state/ {print $3}'; }
active_window() { xprop -root _NET_ACTIVE_WINDOW | awk '{printf "%d\n", $NF}'; }
# The windows the window manager stacks, bottom to top, as decimal ids.
stacking() { xprop -root _NET_CLIENT_LIST_STACKING | sed 's/^[^#]*# //; s/,//g' | xargs -n1 printf '%d\n'; }
# Waits up to $2 seconds for command $1 to hold.
wait_for() {
    local end=$((SECONDS + $2))
    until eval "$1"; do
        [ $SECONDS -le $end ] || return 1
        sleep 0.05
    done
}
# Everything in the working folder, with what a write would change.
folder_state() { find "$workdir" -printf '%P %y %i %s %T@ %m\n' | sort; }

# A later start: ends with status 0 within a few seconds, shows nothing, changes nothing.
second_start() {
    local before after status=0
    before=$(folder_state)
    timeout 15 "$kitab" >"$RUNTIME_DIR/second.out" 2>&1 &
    local pid=$!
    # Any window of its own would be seen here while it runs.
    while kill -0 $pid 2>/dev/null; do
        [ -z "$(xdotool search --pid $pid 2>/dev/null)" ] || fail "the second start showed a window"
        sleep 0.02
    done
    wait $pid || status=$?
    [ "$status" = 0 ] || fail "the second start ended with status $status: $(cat "$RUNTIME_DIR/second.out")"
    [ ! -s "$RUNTIME_DIR/second.out" ] || fail "the second start said: $(cat "$RUNTIME_DIR/second.out")"
    after=$(folder_state)
    [ "$before" = "$after" ] || fail "the second start touched the working folder: $(diff <(echo "$before") <(echo "$after"))"
}

start_program "$kitab"
first=$APP_PID
open_menu_by_click
wait_for '[ "$(wm_state "$menu")" = Normal ]' 3 || fail "the menu is not on the screen"

# Minimised through the menu's own caption, then started again: the menu comes back and takes
# the input.
click_in "$menu" 586 18
wait_for '[ "$(wm_state "$menu")" = Iconic ]' 3 || fail "the minimise caption did not minimise"
second_start
wait_for '[ "$(wm_state "$menu")" = Normal ]' 5 || fail "the second start did not restore the running copy"
wait_for '[ "$(active_window)" = "$menu" ]' 3 || fail "the restored menu does not take the input"
kill -0 $first || fail "the running copy ended"
echo "minimised, a second start restored it and ended with status 0; the working folder is as it was"

# Another book beside it, on top and with the input; a second start of this one brings the book
# window, open over the menu, back above the other book's window.
open_book_window
APP_PID_KITAB=$APP_PID
start_program "$other_book"
other=$APP_PID
at_exit "kill $other 2>/dev/null"
other_splash=$(wait_window 552x316 10) || fail "the other book did not start beside this one"
APP_PID=$APP_PID_KITAB
wait_for '[ "$(active_window)" = "$other_splash" ]' 3 || fail "the other book's splash does not have the input"
second_start
wait_for '[ "$(active_window)" = "$book" ]' 5 || fail "the second start did not bring the book window forward"
[ "$(stacking | grep -nx "$book" | cut -d: -f1)" -gt "$(stacking | grep -nx "$other_splash" | cut -d: -f1)" ] \
    || fail "the book window is not stacked above the other book's window"
kill -0 $other || fail "the other book ended"
echo "another book runs beside it; a second start brought the book window forward over it"

# Killed, it leaves its lock and socket files behind, and the next start runs all the same and
# is the running copy in turn.
kill -KILL $first
wait $first 2>/dev/null || true
APP_PID=""
start_program "$kitab"
wait_window 552x316 10 >/dev/null || fail "after a killed copy the next start does not show its splash"
second_start
kill -0 "$APP_PID" || fail "the new running copy ended"
echo "after SIGKILL the next start runs, and a start after it finds it"
# Both ended before the display goes.
kill "$other" "$APP_PID"
wait "$other" 2>/dev/null || true
wait_exit 5 || fail "the running copy did not end when asked"
echo "1 passed, 0 failed"
