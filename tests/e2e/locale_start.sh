#!/usr/bin/env bash
# The real program under Xvfb starts, shows a section and ends in a Turkish locale, where 'I'
# does not fold to 'i', and in an Arabic one. The locales come from the folder given ($2).
source "$(dirname "$0")/lib.sh"
kitab=$1 locales=$2
start_display
for name in tr_TR.UTF-8 ar_SA.UTF-8; do
    # A locale that does not load leaves the program in "C", and the run would show nothing.
    [ "$(LOCPATH=$locales LC_ALL=$name locale charmap 2>/dev/null)" = UTF-8 ] || fail "no locale $name in $locales"
    make_runtime_dir
    at_exit rm -rf "$RUNTIME_DIR"
    start_program env LOCPATH="$locales" LANG="$name" LC_ALL="$name" "$kitab"
    open_menu_by_click
    open_book_window "$name"
    sleep 0.3
    click_in "$book" 400 63          # the first item: the introduction
    sleep 0.7
    # Splash, menu and book window, and no error box beside them.
    sizes=$(program_windows | awk '{print $2}' | sort | tr '\n' ' ')
    [ "$sizes" = "552x316 640x480 800x600 " ] || fail "$name: windows shown: $sizes"
    click_in "$book" 742 579         # back
    sleep 0.3
    click_in "$menu" 620 17          # close: the farewell
    expect_clean_exit 4
    echo "$name: started, showed the introduction and ended"
done
echo "1 passed, 0 failed"
