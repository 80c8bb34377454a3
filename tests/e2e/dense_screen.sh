#!/usr/bin/env bash
# The real program on a dense screen (QT_SCALE_FACTOR): every window comes up at its size times
# the scale, each hot area's centre lies on its drawn button in a screenshot, the main menu shows
# the picture painted at twice the size rather than the natural one blown up, and clicks on the
# centres do what the buttons say: each entry opens its window, close and back leave it, and the
# menu's close or exit ends the program.
source "$(dirname "$0")/lib.sh"
kitab=$1 check=$2 scale=$3

# Room for the largest window at twice its size.
XVFB_SCREEN=1920x1440x24 start_display
scaled() { awk -v s="$scale" -v w="$1" -v h="$2" 'BEGIN { printf "%dx%d", w * s + 0.5, h * s + 0.5 }'; }
# The centre the checker gave for the named hot area, as "X Y".
centre() { awk -v n="$1" '$1 == n { print $2, $3; found = 1 } END { exit !found }' <<<"$2"; }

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

QT_SCALE_FACTOR=$scale start_program "$kitab"
splash=$(wait_window "$(scaled 552 316)" 10) || fail "no splash of $(scaled 552 316) at scale $scale"
sleep 0.3
click_in "$splash" 200 200
menu=$(wait_window "$(scaled 640 480)" 5) || fail "no main menu of $(scaled 640 480) at scale $scale"
menu_centres=$("$check" "$menu" main "$scale" sharp) || fail "the main menu at scale $scale"

# Entry $1 opens window $2, whose hot area $3 then closes it.
visit() {
    local entry=$1 window=$2 leave=$3 id centres
    # shellcheck disable=SC2046
    click_in "$menu" $(centre "$entry" "$menu_centres")
    id=$(wait_other_window "$splash $menu" 5) || fail "$entry opened no window at scale $scale"
    centres=$("$check" "$id" "$window" "$scale") || fail "the $window window at scale $scale"
    # shellcheck disable=SC2046
    click_in "$id" $(centre "$leave" "$centres")
    wait_unmapped "$id" 5 || fail "$leave did not leave the $window window at scale $scale"
}
visit contents book close
visit contents book back
visit search search close
visit page1 page back
visit page2 page close
visit page3 page back

# Either of the menu's ways out ends the program; each scale takes one.
leave=close
[ "$scale" = 2 ] || leave=exit
# shellcheck disable=SC2046
click_in "$menu" $(centre "$leave" "$menu_centres")
expect_clean_exit 6
echo "1 passed, 0 failed"
