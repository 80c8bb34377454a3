#!/usr/bin/env bash
# The real program on a private D-Bus session with the AT-SPI bus, read as a screen reader reads
# it: the main menu's buttons, the search's result lines, a page's structure (see
# accessibility_session.sh).
source "$(dirname "$0")/lib.sh"
kitab=$1
start_display
# The keys go to the window the window manager gives the focus, as on a desktop.
start_window_manager
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
tree=$(dirname "$0")/atspi_tree.py

# Everything that talks to the bus runs inside the session; its status is the test's.
dbus-run-session -- bash "$(dirname "$0")/accessibility_session.sh" "$kitab" "$tree" 2>/dev/null
echo "1 passed, 0 failed"
