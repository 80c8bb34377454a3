#!/usr/bin/env bash
# Inside a private D-Bus session: the AT-SPI bus, the program, and what a screen reader reads of it.
# Debian's own Python: pyatspi comes as a Debian package.
set -euo pipefail
kitab=$1 tree=$2
/usr/libexec/at-spi-bus-launcher --launch-immediately &
bus=$!
"$kitab" &
app=$!
trap 'kill $app $bus 2>/dev/null || true' EXIT
# The menu comes three seconds after the splash.
for _ in $(seq 100); do
    out=$(/usr/bin/python3 "$tree" kitab 2>/dev/null || true)
    grep -q "push button: خروج" <<<"$out" && break
    sleep 0.1
done
echo "$out"
for caption in "الفهرس" "بحث" "نبذة عن حياة الشيخ" "بيان بمؤلفات الشيخ" "إغلاق" "تصغير" "خروج"; do
    grep -qF "push button: $caption" <<<"$out" || { echo "FAIL: no push button named $caption"; exit 1; }
done
/usr/bin/python3 "$tree" kitab press "الفهرس" || { echo "FAIL: the contents entry could not be pressed"; exit 1; }
for _ in $(seq 50); do
    out=$(/usr/bin/python3 "$tree" kitab)
    grep -qF "push button: طباعة" <<<"$out" && break
    sleep 0.1
done
grep -qF "push button: طباعة" <<<"$out" || { echo "FAIL: pressing the contents entry did not show the book window"; exit 1; }
echo "pressing the contents entry showed the book window"
# Back, then exit, through the same actions; the program ends cleanly after its farewell.
/usr/bin/python3 "$tree" kitab press "عودة" || { echo "FAIL: the back area could not be pressed"; exit 1; }
sleep 0.5
/usr/bin/python3 "$tree" kitab press "خروج" || { echo "FAIL: the exit area could not be pressed"; exit 1; }
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
status=0
wait "$app" || status=$?
[ "$status" = 0 ] || { echo "FAIL: the program ended with status $status"; exit 1; }
