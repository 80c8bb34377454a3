#!/usr/bin/env bash
# The real program under Xvfb prints on a queue that refuses jobs, on one that is stopped, and
# with no print server at all: each time the error box comes, no job reaches the queue, the
# book window stays, and the program goes on to end as usual with status 0.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/cups.sh"
kitab=$1
start_cupsd
start_display
rejecting=KitabReject-$$ disabled=KitabDisabled-$$
add_own_queue "$rejecting"
cupsreject "$rejecting"
add_own_queue "$disabled"
cupsdisable "$disabled"
# A socket path with nothing behind it, for a print server that is not there.
no_server=$RUNTIME_DIR/no-cups.sock

# Prints on queue $1 with the environment in the rest of the arguments, and expects the box.
print_expecting_error_box() {
    local queue=$1
    shift
    use_printer "$queue"
    start_program env "$@" "$kitab"
    open_menu_by_click
    open_book_window
    sleep 0.3
    click_in "$book" 400 63      # the introduction
    sleep 0.5
    click_in "$book" 72 569      # the print caption
    box=$(wait_dialog 10) || fail "printing on $queue${*:+ with $*} showed no error box"
    [ -z "$(queue_jobs "$queue")" ] || fail "a job reached $queue: $(queue_jobs "$queue")"
    close_box_and_leave "$box"
    echo "printing on $queue${*:+ with $*}: an error box, no job, the program went on"
}

print_expecting_error_box "$rejecting"
print_expecting_error_box "$disabled"
print_expecting_error_box "$rejecting" CUPS_SERVER="$no_server"
echo "1 passed, 0 failed"
