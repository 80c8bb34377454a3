#!/usr/bin/env bash
# The real program under Xvfb prints while its print server, on the loopback address, takes the
# connection and never answers, answers without end, or answers with garbage. Each time the error
# box comes within the program's few seconds, the program answers the display all the while (it
# hands over the text it put on the clipboard), and it goes on to end as usual with status 0.
source "$(dirname "$0")/lib.sh"
kitab=$1 server=$2
start_display
# libcups asks the server for this queue; the server's fault comes before any answer about it.
export LPDEST=KitabNowhere PRINTER=KitabNowhere
# The program's wait, and what a slow machine may add to it.
limit=5 slack=3

# The clipboard's text, asked of the program that holds it: no answer within a second is a
# program that does not answer the display.
clipboard_answers() { timeout 1 xclip -o -selection clipboard -t UTF8_STRING >/dev/null 2>&1; }

print_with_server() {
    local fault=$1 address
    coproc SERVER { exec "$server" "$fault"; }
    local server_pid=$SERVER_PID
    at_exit "kill $server_pid 2>/dev/null"
    read -r address <&"${SERVER[0]}" || fail "the $fault print server did not start"
    start_program env CUPS_SERVER="$address" "$kitab"
    open_menu_by_click
    open_book_window
    sleep 0.3
    click_in "$book" 400 63      # the introduction
    sleep 0.5
    click_in "$book" 400 300     # the text, whole, to the clipboard
    xdotool key ctrl+a ctrl+c
    for _ in $(seq 40); do clipboard_answers && break; sleep 0.05; done
    clipboard_answers || fail "the program does not hand over its clipboard even before printing"

    local start=$SECONDS asked=0 unanswered=0 box=""
    click_in "$book" 72 569      # the print caption
    while [ $((SECONDS - start)) -le $((limit + slack)) ]; do
        box=$(wait_dialog 0) && break
        asked=$((asked + 1))
        clipboard_answers || unanswered=$((unanswered + 1))
        sleep 0.2
    done
    [ -n "$box" ] || fail "the $fault print server: no error box within $((limit + slack)) s"
    [ "$unanswered" = 0 ] || fail "the $fault print server: $unanswered of $asked asks went unanswered during the wait"
    echo "the $fault print server: the error box after about $((SECONDS - start)) s, $asked asks answered meanwhile"
    close_box_and_leave "$box"
    kill "$server_pid"
    wait "$server_pid" 2>/dev/null || true
}

for fault in silent endless-headers endless-body garbage; do
    print_with_server "$fault"
done
echo "1 passed, 0 failed"
