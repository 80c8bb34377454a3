#!/usr/bin/env bash
# A renamed copy of the real program under Xvfb captions its message box with its new file name
# without the extension: Enter with an empty term in the book window says there are no results.
source "$(dirname "$0")/lib.sh"
kitab=$1
start_display
folder=$(mktemp -d)
at_exit rm -rf "$folder"
copy="$folder/كتابي.exe"
cp "$kitab" "$copy"
start_program "$copy"
# The windows are found by size: their titles may be the new name too.
find_by_size() {
    local size=$1 end=$((SECONDS + $2))
    while [ $SECONDS -le $end ]; do
        program_windows | awk -v size="$size" '$2 == size {print $1; found = 1; exit} END {exit !found}' && return 0
        sleep 0.1
    done
    return 1
}
splash=$(find_by_size 552x316 10) || fail "no splash"
sleep 0.3
click_in "$splash" 275 150
menu=$(find_by_size 640x480 3) || fail "the click on the splash did not open the menu"
sleep 0.3
click_in "$menu" 560 80          # the contents entry
book=$(find_by_size 800x600 3) || fail "the contents entry did not open the book window"
sleep 0.3
click_in "$book" 640 206         # the term box, left empty
xdotool key Return
box=""
for _ in $(seq 30); do
    box=$(program_windows | awk '$2 != "552x316" && $2 != "640x480" && $2 != "800x600" {print $1; exit}')
    [ -n "$box" ] && break
    sleep 0.1
done
[ -n "$box" ] || fail "no message box"
caption=$(xdotool getwindowname "$box")
[ "$caption" = "كتابي" ] || fail "the message box is captioned '$caption'"
echo "the message box of the renamed copy is captioned '$caption'"
kill "$APP_PID"
echo "1 passed, 0 failed"
