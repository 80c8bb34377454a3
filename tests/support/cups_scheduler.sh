#!/usr/bin/env bash
# Starts the machine's CUPS scheduler when it is not running, for the tests that make queues of
# their own. Those tests skip when there is none, so a scheduler that cannot be had (no root,
# cupsd failing) is said here and fails nothing; the end-to-end print test fails on it.
set -uo pipefail
[ "$(id -u)" -eq 0 ] || { echo "not root: the tests that make print queues skip"; exit 0; }
lpstat -r 2>/dev/null | grep -q "is running" && exit 0
cupsd || { echo "cupsd did not start: the tests that make print queues skip"; exit 0; }
for _ in $(seq 100); do lpstat -r 2>/dev/null | grep -q "is running" && exit 0; sleep 0.1; done
echo "cupsd did not come up: the tests that make print queues skip"
