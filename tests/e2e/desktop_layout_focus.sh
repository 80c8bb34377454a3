#!/usr/bin/env bash
# The real program under Xvfb with openbox, on a desktop with the keyboard layouts $4 (setxkbmap's
# list, one of them Arabic), switched by Alt+Shift, and in group $5 before the program starts. The
# keyboard group is the program's only while it has the focus: Arabic while the book window is
# active, or the group the user switched to there ($7 presses of the desktop's switch); the
# desktop's own while another program has the focus; the program's again on coming back; the
# desktop's once the program has ended, ending as $6 says: "menu" (the close buttons), "alt-f4"
# (the window manager's close, window after window) or "sigterm".
source "$(dirname "$0")/lib.sh"
kitab=$1 xkeys=$2 xkbgroup=$3 layouts=$4 desktop_group=$5 ending=$6 switches=${7:-0}
start_display
# The display is this test's own: its keyboard map goes with it.
setxkbmap -display "$DISPLAY" -layout "$layouts" -option grp:alt_shift_toggle
"$xkbgroup" "$desktop_group"
start_window_manager

IFS=, read -ra groups <<<"$layouts"
arabic=-1
for i in "${!groups[@]}"; do [ "${groups[$i]}" = ara ] && arabic=$i; done
[ $arabic -ge 0 ] || fail "no Arabic layout among $layouts"
# The desktop's switch goes to the next group, round.
program_group=$(((arabic + switches) % ${#groups[@]}))

alt=64 shift=50 f4=70

# Waits up to 5 s for the keyboard to be in group $1; $2 says when.
expect_group() {
    local expected=$1 when=$2 group=""
    for _ in $(seq 100); do
        group=$("$xkbgroup") && [ "$group" = "$expected" ] && break
        sleep 0.05
    done
    [ "$group" = "$expected" ] || fail "$when the keyboard is in group $group, not $expected"
    echo "$when: group $group"
}

# Another program, a window of its own on the same desktop.
xmessage -name kitab-test-other "another program" 2>/dev/null &
OTHER_PID=$!
at_exit "kill $OTHER_PID 2>/dev/null"
other=""
for _ in $(seq 400); do  # up to 20 s: a loaded machine is slow to map a first client
    other=$(xdotool search --onlyvisible --classname "^kitab-test-other$" 2>/dev/null | head -n1) && [ -n "$other" ] && break
    sleep 0.05
done
[ -n "$other" ] || fail "the other program's window did not show"

start_program "$kitab"
open_menu_by_click
open_book_window
expect_group $arabic "with the book window active"

for _ in $(seq "$switches"); do "$xkeys" +$alt +$shift -$shift -$alt; done
expect_group $program_group "after $switches presses of the desktop's switch in the book window"

xdotool windowactivate --sync "$other"
expect_group "$desktop_group" "with the other program active"

xdotool windowactivate --sync "$book"
expect_group $program_group "with the book window active again"

case $ending in
    menu)
        click_in "$book" 777 18          # the book window's close button: back to the menu
        wait_unmapped "$book" 3 || fail "the book window did not close"
        click_in "$menu" 620 17          # the menu's close button: the farewell
        expect_clean_exit 6
        ;;
    alt-f4)
        "$xkeys" +$alt $f4 -$alt
        wait_unmapped "$book" 3 || fail "Alt+F4 did not close the book window"
        expect_group $program_group "with the menu active"
        "$xkeys" +$alt $f4 -$alt     # on the menu: the farewell
        expect_clean_exit 6
        ;;
    sigterm)
        kill -TERM "$APP_PID"
        wait_exit 6 || fail "the program did not end within 6 s of SIGTERM"
        [ "$EXIT_STATUS" = 143 ] || fail "after SIGTERM the program ended with status $EXIT_STATUS, not 143"
        ;;
    *) fail "unknown ending $ending" ;;
esac
expect_group "$desktop_group" "after the program ended ($ending)"
echo "1 passed, 0 failed"
