# Shared steps of the end-to-end tests: a private Xvfb display, a window manager and a task bar
# where a test needs them, finding the program's windows by their size, clicking inside them,
# waiting for the process.
set -euo pipefail
# A step that fails says where, rather than ending the test without a word.
trap 'echo "FAIL: ${BASH_SOURCE[0]##*/} line $LINENO: $BASH_COMMAND" >&2' ERR

fail() { echo "FAIL: $*" >&2; exit 1; }

start_display() {
    local fd_file
    fd_file=$(mktemp)
    # No reset when the last client leaves, which would also put back the default keyboard map.
    # XVFB_SCREEN: a larger screen for a test that shows the windows scaled up.
    Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1280x1024x24}" -nolisten tcp -noreset 3>"$fd_file" 2>/dev/null &
    XVFB_PID=$!
    for _ in $(seq 100); do [ -s "$fd_file" ] && break; sleep 0.05; done
    [ -s "$fd_file" ] || fail "Xvfb did not start"
    export DISPLAY=":$(head -n1 "$fd_file")"
    rm -f "$fd_file"
    export QT_QPA_PLATFORM=xcb
    make_runtime_dir
    trap 'stop_all' EXIT
}

# The program unpacks into $XDG_RUNTIME_DIR/kitab: each test gets a fresh one, removed after.
make_runtime_dir() {
    RUNTIME_DIR=$(mktemp -d)
    chmod 700 "$RUNTIME_DIR"
    export XDG_RUNTIME_DIR=$RUNTIME_DIR
}

stop_all() {
    [ -n "${APP_PID:-}" ] && kill "$APP_PID" 2>/dev/null || true
    [ -n "${PANEL_PID:-}" ] && kill "$PANEL_PID" 2>/dev/null || true
    [ -n "${WM_PID:-}" ] && kill "$WM_PID" 2>/dev/null || true
    [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
    [ -n "${RUNTIME_DIR:-}" ] && rm -rf "$RUNTIME_DIR" || true
    for cleanup in "${CLEANUPS[@]}"; do eval "$cleanup" || true; done
    # The window manager and the task bar may still be writing their settings as they go.
    if [ -n "${DESKTOP_HOME:-}" ]; then
        wait ${PANEL_PID:-} ${WM_PID:-} 2>/dev/null || true
        rm -rf "$DESKTOP_HOME" || true
    fi
}

# Runs a command when the test ends, however it ends.
CLEANUPS=()
at_exit() { CLEANUPS+=("$*"); }

start_program() {
    "$@" &
    APP_PID=$!
}

# Prints the id of the program's visible window of that size (WIDTHxHEIGHT), waiting up to $2
# seconds.
wait_window() {
    local size=$1 timeout=${2:-10} id geometry
    local end=$((SECONDS + timeout))
    while [ $SECONDS -le $end ]; do
        for id in $(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null); do
            geometry=$(xdotool getwindowgeometry "$id" | awk '/Geometry/ {print $2}')
            [ "$geometry" = "$size" ] && { echo "$id"; return 0; }
        done
        sleep 0.1
    done
    return 1
}

# Prints the ids and sizes ("ID WIDTHxHEIGHT") of the program's visible windows, whatever their
# titles.
program_windows() {
    local id
    for id in $(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null); do
        echo "$id $(xdotool getwindowgeometry "$id" | awk '/Geometry/ {print $2}')"
    done
}

# Clicks the splash as soon as it is up; the menu's window id goes to $menu.
open_menu_by_click() {
    local splash
    splash=$(wait_window 552x316 10) || fail "no splash"
    sleep 0.3
    click_in "$splash" 275 150
    menu=$(wait_window 640x480 3) || fail "the click on the splash did not open the menu"
    sleep 0.3
}

# Clicks the menu's ($menu) contents entry; the book window's id goes to $book. A name given
# as $1 starts the failure's text.
open_book_window() {
    click_in "$menu" 560 80      # the contents entry
    book=$(wait_window 800x600 3) || fail "${1:+$1: }the contents entry did not open the book window"
}

# Clicks at (x, y) inside window $1.
click_in() {
    local id=$1 x=$2 y=$3 position
    position=$(xdotool getwindowgeometry "$id" | awk '/Position/ {print $2}')
    local wx=${position%,*} wy=${position#*,}
    xdotool mousemove $((wx + x)) $((wy + y)) sleep 0.1 click 1
}

# Double-clicks at (x, y) inside window $1: two clicks, and no third that would land on a
# window the double-click opens.
double_click_in() {
    local id=$1 x=$2 y=$3 position
    position=$(xdotool getwindowgeometry "$id" | awk '/Position/ {print $2}')
    local wx=${position%,*} wy=${position#*,}
    xdotool mousemove $((wx + x)) $((wy + y)) sleep 0.1 click --repeat 2 --delay 80 1
}

# Waits up to $1 seconds for the program to end; its status goes to EXIT_STATUS.
wait_exit() {
    local timeout=$1
    local end=$((SECONDS + timeout))
    while kill -0 "$APP_PID" 2>/dev/null; do
        [ $SECONDS -le $end ] || return 1
        sleep 0.05
    done
    EXIT_STATUS=0
    wait "$APP_PID" || EXIT_STATUS=$?
    APP_PID=""
}

# Waits up to $1 seconds for the program to end and fails unless it ended with status 0: an
# error the sanitizers find, a leak at exit among them, ends the program with another status.
expect_clean_exit() {
    wait_exit "$1" || fail "the program did not end within $1 s"
    [ "$EXIT_STATUS" = 0 ] || fail "the program ended with status $EXIT_STATUS"
}

# Prints the id of a visible window of the program for which command $2 (given the id) holds,
# waiting up to $1 seconds.
wait_window_where() {
    local timeout=$1 test=$2 id
    local end=$((SECONDS + timeout))
    while [ $SECONDS -le $end ]; do
        for id in $(xdotool search --onlyvisible --class '^kitab$' 2>/dev/null); do
            "$test" "$id" && { echo "$id"; return 0; }
        done
        sleep 0.1
    done
    return 1
}
# The program's own windows are dialogs too, for the window manager, but frameless (no decorations
# in their Motif hints); a message box has its frame.
is_frameless() {
    xprop -id "$1" _MOTIF_WM_HINTS 2>/dev/null | awk -F' = ' '{split($2, f, ", ")} END {exit !(f[3] == "0x0")}'
}
is_dialog() {
    xprop -id "$1" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DIALOG && ! is_frameless "$1"
}
is_popup() { xwininfo -id "$1" 2>/dev/null | grep -q "Override Redirect State: yes"; }

# A message box; a popup menu. Each prints its window's id, waiting up to $1 seconds.
wait_dialog() { wait_window_where "$1" is_dialog; }
wait_popup() { wait_window_where "$1" is_popup; }

# Waits up to $2 seconds for window $1 to be gone from the screen.
wait_unmapped() {
    local id=$1 timeout=$2
    local end=$((SECONDS + timeout))
    while xwininfo -id "$id" 2>/dev/null | grep -q "Map State: IsViewable"; do
        [ $SECONDS -le $end ] || return 1
        sleep 0.05
    done
}

# Takes the error box $1 with its OK, sees the book window ($book) still shown, goes back to the
# menu ($menu) and leaves through the farewell.
close_box_and_leave() {
    xdotool key Return           # the box's OK
    wait_unmapped "$1" 3 || fail "the error box did not close"
    wait_window 800x600 1 >/dev/null || fail "the book window is gone after the error box"
    click_in "$book" 742 579     # back
    sleep 0.3
    click_in "$menu" 620 17      # close: the farewell
    expect_clean_exit 4
}

# A window manager (openbox) on the display, with a private home for its settings; waits until
# it has taken the screen over.
start_window_manager() {
    export HOME=${DESKTOP_HOME:=$(mktemp -d)}
    openbox --sm-disable >/dev/null 2>&1 &
    WM_PID=$!
    for _ in $(seq 300); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.05
    done
    xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "openbox did not start"
}

# A task bar (tint2) along the bottom of the screen.
start_panel() {
    tint2 >/dev/null 2>&1 &
    PANEL_PID=$!
    for _ in $(seq 300); do
        xdotool search --class '^tint2$' >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    fail "tint2 did not start"
}
