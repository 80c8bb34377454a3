# Real CUPS queues for the end-to-end print tests: cupsd started when it is not running. The
# program gets its printer through the environment (LPDEST and PRINTER, which libcups reads
# before lpoptions and the server's default), so the machine's default printer is left alone.
# Needs root; without it the test is skipped (status 77).
start_cupsd() {
    if [ "$(id -u)" -ne 0 ]; then
        echo "SKIP: setting up a CUPS queue needs root"
        exit 77
    fi
    if ! lpstat -r 2>/dev/null | grep -q "is running"; then
        cupsd || fail "cupsd did not start"
        for _ in $(seq 100); do lpstat -r 2>/dev/null | grep -q "is running" && break; sleep 0.1; done
    fi
}

use_printer() {
    export LPDEST=$1 PRINTER=$1
}

# The shared cups-pdf queue PDF, made when it is missing, as the program's printer.
start_cups_pdf() {
    start_cupsd
    if ! lpstat -p PDF >/dev/null 2>&1; then
        local ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
        [ -f "$ppd" ] || ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd
        lpadmin -p PDF -E -v cups-pdf:/ -P "$ppd" || fail "cannot add the cups-pdf printer"
    fi
    cupsenable PDF 2>/dev/null || true
    cupsaccept PDF 2>/dev/null || true
    use_printer PDF
    # cups-pdf writes into the job owner's PDF folder.
    PDF_DIR=$(getent passwd "$(id -un)" | cut -d: -f6)/PDF
    mkdir -p "$PDF_DIR"
}

# A queue of the test's own (raw, its jobs go to /dev/null), removed when the test ends.
add_own_queue() {
    local name=$1
    lpadmin -p "$name" -E -v file:/dev/null -m raw 2>/dev/null || fail "cannot add the queue $name"
    at_exit lpadmin -x "$name"
}

# Every job on the queue, finished ones included.
queue_jobs() {
    lpstat -W all -o "$1" 2>/dev/null
}
