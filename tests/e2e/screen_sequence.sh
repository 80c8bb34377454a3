#!/usr/bin/env bash
# The real program under Xvfb: the click path through the splash and out through the exit
# caption, and the timer path from the splash to the menu.
source "$(dirname "$0")/lib.sh"
kitab=$1
start_display

# Click the splash, click the exit caption, and the program ends by itself within 3 s.
start_program "$kitab"
splash=$(wait_window 552x316 10) || fail "no splash"
sleep 0.3
click_in "$splash" 275 150
menu=$(wait_window 640x480 3) || fail "the click on the splash did not open the menu"
sleep 0.3
click_in "$menu" 589 468   # the exit caption
start=$(date +%s%N)
sleep 0.2
# The farewell: the splash again, until its 1.5 s are up.
expect_clean_exit 3
elapsed=$(( ($(date +%s%N) - start) / 1000000 ))
[ "$elapsed" -ge 1200 ] || fail "ended after ${elapsed} ms: no farewell"
echo "click path: ended with status 0, ${elapsed} ms after the exit click"

# Left alone, the splash gives way to the menu after about 3 s.
start_program "$kitab"
wait_window 552x316 10 >/dev/null || fail "no splash"
start=$(date +%s%N)
menu=$(wait_window 640x480 6) || fail "the menu did not come"
elapsed=$(( ($(date +%s%N) - start) / 1000000 ))
[ "$elapsed" -ge 2500 ] || fail "the menu came after ${elapsed} ms, before the 3 s"
sleep 0.5
wait_window 552x316 0 >/dev/null && fail "the splash is still shown under the menu"
echo "timer path: the menu came ${elapsed} ms after the splash"
click_in "$menu" 620 17    # the close button
expect_clean_exit 4
echo "1 passed, 0 failed"
