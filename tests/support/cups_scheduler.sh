#!/usr/bin/env bash
# Starts the machine's CUPS scheduler when it is not running, for the tests that make queues of
# their own. Without root there is nothing to do: those tests skip.
set -euo pipefail
[ "$(id -u)" -eq 0 ] || exit 0
lpstat -r 2>/dev/null | grep -q "is running" && exit 0
cupsd
for _ in $(seq 100); do lpstat -r 2>/dev/null | grep -q "is running" && exit 0; sleep 0.1; done
echo "cupsd did not start" >&2
exit 1
