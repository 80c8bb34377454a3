#!/usr/bin/env bash
# Runs a window test program on a desktop of its own: a private Xvfb display with openbox as
# window manager and tint2 as task bar, the real X11 platform, private runtime and home folders
# (the display's own steps make them).
# Listing the tests needs no desktop.
for arg in "$@"; do
    [ "$arg" = --gtest_list_tests ] && exec env QT_QPA_PLATFORM=offscreen "$@"
done
source "$(dirname "$0")/../e2e/lib.sh"
start_display
start_window_manager
start_panel
status=0
"$@" || status=$?
exit "$status"
