# A real CUPS queue for the end-to-end print test: cupsd started when it is not running and the
# cups-pdf printer made the default. Needs root; without it the test is skipped (status 77).
start_cups_pdf() {
    if [ "$(id -u)" -ne 0 ]; then
        echo "SKIP: setting up a CUPS queue needs root"
        exit 77
    fi
    if ! lpstat -r 2>/dev/null | grep -q "is running"; then
        cupsd || fail "cupsd did not start"
        for _ in $(seq 100); do lpstat -r 2>/dev/null | grep -q "is running" && break; sleep 0.1; done
    fi
    if ! lpstat -p PDF >/dev/null 2>&1; then
        local ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
        [ -f "$ppd" ] || ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd
        lpadmin -p PDF -E -v cups-pdf:/ -P "$ppd" || fail "cannot add the cups-pdf printer"
    fi
    lpadmin -d PDF
    cupsenable PDF 2>/dev/null || true
    cupsaccept PDF 2>/dev/null || true
    # cups-pdf writes into the job owner's PDF folder.
    PDF_DIR=$(getent passwd "$(id -un)" | cut -d: -f6)/PDF
    mkdir -p "$PDF_DIR"
}
