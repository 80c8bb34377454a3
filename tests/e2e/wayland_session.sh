#!/usr/bin/env bash
# The real program in a Wayland session with XWayland, as on a current GNOME or KDE desktop:
# weston's headless backend, WAYLAND_DISPLAY and DISPLAY both set, no QT_QPA_PLATFORM. The
# program runs on the X server, where its windows place themselves: the splash and then the menu
# ask to be centred, the menu over the splash, and the book window over the menu; a second start
# ends at once, the running copy's windows as they were. Without DISPLAY
# it says once that it is left with Wayland alone. Skipped (77) where weston cannot start.
# Xwayland ends when sent XTEST pointer events here, so the program is driven the way a screen
# reader drives it, through its accessible buttons on a private AT-SPI bus, never clicked.
source "$(dirname "$0")/lib.sh"
kitab=$1
command -v weston >/dev/null && command -v Xwayland >/dev/null || { echo "no weston or Xwayland: skipped"; exit 77; }
make_runtime_dir
trap 'stop_all' EXIT

log=$RUNTIME_DIR/weston.log
weston --backend=headless-backend.so --xwayland --socket=kitab-wayland --width=1280 --height=1024 \
    --idle-time=0 --log="$log" >/dev/null 2>&1 &
WESTON_PID=$!
at_exit 'kill $WESTON_PID'
# XWayland listens once weston is up; it starts for real with the first X client.
display=""
for _ in $(seq 100); do
    display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$log" 2>/dev/null || true)
    [ -n "$display" ] && break
    kill -0 $WESTON_PID 2>/dev/null || break
    sleep 0.1
done
[ -n "$display" ] || { echo "weston did not start here: skipped"; exit 77; }

export WAYLAND_DISPLAY=kitab-wayland DISPLAY=$display XDG_SESSION_TYPE=wayland
unset QT_QPA_PLATFORM
# A session bus of the test's own, and the accessibility bus on it.
bus_address=$(dbus-daemon --session --fork --print-address=1 --print-pid=1 | head -n 2)
export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 <<<"$bus_address")
at_exit "kill $(tail -n 1 <<<"$bus_address")"
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
at_exit "kill $!"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
press() { /usr/bin/python3 "$(dirname "$0")/atspi_tree.py" kitab press "$1" >/dev/null || fail "could not press $1"; }
start_program "$kitab" 2>"$RUNTIME_DIR/stderr"

# Where window $1 asked to be placed, as X,Y. Weston draws each X window in a frame of its own
# and keeps the frames' X positions to itself, so the request is what the X server shows.
requested_position() {
    xprop -id "$1" WM_NORMAL_HINTS | awk -F': ' '/user specified location/ {gsub(/ /, "", $2); print $2}'
}
# Centred on the 1280 x 1024 screen, give or take the pixel Qt allows for a frame's border.
expect_centred() {
    local id=$1 name=$2 width=$3 height=$4 at="" x y
    for _ in $(seq 40); do
        at=$(requested_position "$id")
        [ -n "$at" ] && break
        sleep 0.05
    done
    x=${at%,*} y=${at#*,}
    [ -n "$at" ] && [ $((x - (1280 - width) / 2)) -ge -1 ] && [ $((x - (1280 - width) / 2)) -le 0 ] \
        && [ $((y - (1024 - height) / 2)) -ge -1 ] && [ $((y - (1024 - height) / 2)) -le 0 ] \
        || fail "the $name asked to be at ${at:-no place}, not centred"
    echo "the $name asked to be centred, at $at"
}

splash=$(wait_window 552x316 20) || fail "no splash: the program did not run on the X server"
expect_centred "$splash" splash 552 316
# The splash's timer brings the menu.
menu=$(wait_window 640x480 10) || fail "the menu did not come"
expect_centred "$menu" menu 640 480

# The top-most mapped client window in the X server's stacking (xwininfo lists the top first;
# weston frames each client window in one of its own).
top_client() {
    local frame
    for frame in $(xwininfo -root -children | awk '/^ +0x/ {print $1}'); do
        xwininfo -id "$frame" | grep -q "Map State: IsViewable" || continue
        xwininfo -id "$frame" -tree | awk '/^ +0x/ {print $1}' | head -n1
        return
    done
}
# The window on top must be $1 ($2 names it), within two seconds.
expect_on_top() {
    local on_top=""
    for _ in $(seq 40); do
        on_top=$(top_client)
        [ -n "$on_top" ] && [ $((on_top)) = "$1" ] && break
        sleep 0.05
    done
    [ -n "$on_top" ] && [ $((on_top)) = "$1" ] || fail "the window on top is ${on_top:-none}, not the $2"
}
expect_on_top "$menu" menu
echo "the menu is over the splash"
press "الفهرس"                    # the contents entry
book=$(wait_window 800x600 10) || fail "the contents entry did not show the book window"
expect_centred "$book" "book window" 800 600
expect_on_top "$book" "book window"
echo "the book window is over the menu"
# A second start in the session: it reaches the running copy through its lock and ends with 0;
# the running copy's windows stay stacked as they were, the book window on top.
status=0
timeout 15 "$kitab" >"$RUNTIME_DIR/second.out" 2>&1 || status=$?
[ "$status" = 0 ] || fail "the second start ended with status $status: $(cat "$RUNTIME_DIR/second.out")"
kill -0 "$APP_PID" || fail "the running copy ended"
expect_on_top "$book" "book window"
echo "a second start was answered by the running copy and ended with status 0; the book window is still on top"
press "عودة"                      # back to the menu
wait_unmapped "$book" 5 || fail "the book window did not close"
grep -q Wayland "$RUNTIME_DIR/stderr" && fail "the program said it runs on Wayland: $(cat "$RUNTIME_DIR/stderr")"
press "خروج"                      # exit: the farewell, then the end
expect_clean_exit 10

# No X server: the program says so, once, and Qt has what it has (here no Wayland plugin).
ulimit -c 0
(unset DISPLAY; timeout 20 "$kitab" 2>"$RUNTIME_DIR/stderr" >/dev/null || true) 2>/dev/null
said=$(grep -c "no X server" "$RUNTIME_DIR/stderr" || true)
[ "$said" = 1 ] || fail "without DISPLAY the program said it $said times: $(cat "$RUNTIME_DIR/stderr")"
echo "without an X server: $(grep "no X server" "$RUNTIME_DIR/stderr")"
echo "1 passed, 0 failed"
