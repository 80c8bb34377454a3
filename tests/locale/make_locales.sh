#!/usr/bin/env bash
# Compiles the locales the tests run under into a folder of their own, for LOCPATH: nothing is
# installed into the system.
set -euo pipefail
dir=$1
shift
rm -rf "$dir"
mkdir -p "$dir"
for name in "$@"; do
    # tr_TR.UTF-8: the source tr_TR with the UTF-8 character map.
    localedef -i "${name%%.*}" -f "${name#*.}" "$dir/$name"
done
