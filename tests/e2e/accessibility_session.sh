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
/usr/bin/python3 "$tree" kitab press "عودة" || { echo "FAIL: the back area could not be pressed"; exit 1; }
sleep 0.5

# The lines under the first node whose line holds $1, from the tree on standard input.
subtree() {
    awk -v node="$1" 'index($0, node) && !depth { depth = match($0, /[^ ]/); print; next }
        depth { if (match($0, /[^ ]/) <= depth) exit; print }'
}

# Waits until the tree holds a line matching $1 and prints the tree.
tree_with() {
    local out
    for _ in $(seq 80); do
        out=$(/usr/bin/python3 "$tree" kitab)
        grep -qE "$1" <<<"$out" && { echo "$out"; return 0; }
        sleep 0.1
    done
    echo "$out"
    return 1
}

# A search: each result line tells which hit of how many it is, its section and the words
# around it. The term box has the focus; these keys type «الكتاب» on the Arabic layout.
/usr/bin/python3 "$tree" kitab press "بحث"
sleep 0.5
xdotool type --delay 60 "hg;jhf"
xdotool key Return
out=$(tree_with "list item: 1 من") || { echo "FAIL: no result line reads its number"; exit 1; }
results=$(subtree "list: نتائج البحث" <<<"$out" | grep -E "^ *list item: ")
count=$(wc -l <<<"$results")
echo "the first three of $count result lines:"
head -n3 <<<"$results" | sed 's/^ *//'
for n in 1 2 3; do
    line=$(sed -n "${n}p" <<<"$results")
    grep -qE "list item: $n من $count، [^|]+ \| .*الكتاب" <<<"$line" \
        || { echo "FAIL: result line $n reads '$line'"; exit 1; }
done
[ "$(head -n3 <<<"$results" | sort -u | wc -l)" = 3 ] || { echo "FAIL: the result lines read alike"; exit 1; }
# A term found nowhere: the message box is an alert whose description is its text.
xdotool key ctrl+f
xdotool type --delay 60 "zzzz"
xdotool key Return
out=$(tree_with "^ *alert: ") || { echo "FAIL: the message box is no alert"; exit 1; }
alert=$(grep -m1 -E "^ *alert: " <<<"$out" | sed 's/^ *//')
echo "$alert"
grep -qF "| ليس هناك نتائج للبحث" <<<"$alert" || { echo "FAIL: the alert does not carry the message"; exit 1; }
xdotool key Return
sleep 0.5
xdotool key Escape
sleep 0.5

# A page: its headings, its links, each with a press action, and its table of rows and cells.
/usr/bin/python3 "$tree" kitab press "نبذة عن حياة الشيخ"
out=$(tree_with "table cell: ") || { echo "FAIL: the first page shows no table"; exit 1; }
page=$(subtree "document frame: " <<<"$out")
echo "the first page, as read:"
head -n 14 <<<"$page"
for role in "heading: الشيخ سليمان بن عمر القرطاسي" "table: " "table row: " "table cell: الاسم" "paragraph: "; do
    grep -qF "$role" <<<"$page" || { echo "FAIL: the first page has no '$role'"; exit 1; }
done
xdotool key Escape
sleep 0.5
/usr/bin/python3 "$tree" kitab press "بيان بمؤلفات الشيخ"
out=$(tree_with "link: ") || { echo "FAIL: the works page shows no link"; exit 1; }
page=$(subtree "document frame: " <<<"$out")
echo "the works page's first links:"
grep -E "^ *(heading|link): " <<<"$page" | head -n 8
first_link=$(grep -m1 -E "^ *link: " <<<"$page" | sed 's/^ *link: //')
actions=$(/usr/bin/python3 "$tree" kitab actions link "$first_link")
grep -qix "press" <<<"$actions" || { echo "FAIL: the link '$first_link' has no press action"; exit 1; }

# Tab onto the first link: a screen reader hears that it has the focus.
events=$(mktemp)
/usr/bin/python3 "$tree" kitab listen 3 >"$events" &
listener=$!
for _ in $(seq 30); do grep -q listening "$events" && break; sleep 0.1; done
sleep 0.5
xdotool key Tab
wait "$listener" || true
echo "after Tab:"
cat "$events"
grep -qF "focus: link: $first_link" "$events" || { echo "FAIL: Tab onto the link sent no focus for it"; exit 1; }
rm -f "$events"
xdotool key Escape
sleep 0.5

# Exit through the exit area's action; the program ends cleanly after its farewell.
/usr/bin/python3 "$tree" kitab press "خروج" || { echo "FAIL: the exit area could not be pressed"; exit 1; }
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
status=0
wait "$app" || status=$?
[ "$status" = 0 ] || { echo "FAIL: the program ended with status $status"; exit 1; }
