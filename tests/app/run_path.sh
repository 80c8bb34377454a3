#!/usr/bin/env bash
# The programs carry no run path: every library they need is the system's. An empty entry in one
# (as CMake pads a built program with when installed ones get a run path) makes the loader look
# for Qt and the rest in whatever folder the program is started from.
set -u
failed=0
for program in "$@"; do
    tags=$(readelf -d "$program" | grep -E '\((RUNPATH|RPATH)\)')
    [ -z "$tags" ] || { echo "FAIL: $program has a run path: $tags"; failed=1; }
done
exit $failed
