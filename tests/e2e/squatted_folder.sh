#!/usr/bin/env bash
# The real program under Xvfb in a session without a runtime folder, where another user made the
# program's usual folder in the temp folder first (a folder of theirs, or a link): the book still
# shows its sections and pages with no error box, from a fresh folder of the program's own beside
# the squatted one, which goes when the program ends; what the other user made is left alone.
source "$(dirname "$0")/lib.sh"
kitab=$1
start_display
temp=$(mktemp -d)
at_exit rm -rf "$temp"
chmod 1777 "$temp"
usual=$temp/kitab-$(id -u)

no_box_within() { ! wait_dialog "$1" >/dev/null; }

run_with_squat() {
    local squat=$1
    start_program env -u XDG_RUNTIME_DIR TMPDIR="$temp" "$kitab"
    open_menu_by_click
    open_book_window "$squat"
    sleep 0.3
    click_in "$book" 400 63      # the introduction
    no_box_within 1 || fail "$squat: reading a section showed an error box"
    click_in "$book" 400 300     # the text, whole, to the clipboard
    xdotool key ctrl+a ctrl+c
    local copied=""
    for _ in $(seq 40); do
        copied=$(xclip -o -selection clipboard -t UTF8_STRING 2>/dev/null) && [ -n "$copied" ] && break
        sleep 0.05
    done
    [ -n "$copied" ] || fail "$squat: the book window shows no text"
    local fresh
    fresh=$(find "$temp" -maxdepth 1 -name "kitab-$(id -u)-*" -type d)
    [ -n "$fresh" ] || fail "$squat: no folder of the program's own beside the squatted one"
    [ "$(stat -c '%u %a' "$fresh")" = "$(id -u) 700" ] || fail "$squat: $fresh is not private"
    click_in "$book" 742 579     # back
    sleep 0.3
    click_in "$menu" 560 240     # the first page entry
    page=$(wait_window 800x600 3) || fail "$squat: the page entry showed no page"
    no_box_within 1 || fail "$squat: the page entry showed an error box"
    click_in "$page" 728 579     # back
    wait_unmapped "$page" 3 || fail "$squat: the page window did not close"
    click_in "$menu" 620 17      # close: the farewell
    expect_clean_exit 4
    [ ! -e "$fresh" ] || fail "$squat: the program's own folder $fresh is left behind"
    echo "$squat: the book read from $(basename "$fresh"), which went with the program"
}

# A link to a folder that is someone else's to write in.
mkdir "$temp/elsewhere"
ln -s "$temp/elsewhere" "$usual"
run_with_squat "a link"
[ -z "$(ls -A "$temp/elsewhere")" ] || fail "a link: something was written through it"
rm "$usual"

if [ "$(id -u)" = 0 ]; then
    mkdir "$usual"
    chown nobody "$usual"
    run_with_squat "another user's folder"
    [ "$(stat -c %U "$usual")" = nobody ] && [ -z "$(ls -A "$usual")" ] || fail "the other user's folder was touched"
fi
echo "1 passed, 0 failed"
