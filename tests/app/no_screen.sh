#!/usr/bin/env bash
# Started where there is no screen at all (no X server, no Wayland compositor, no platform asked
# for), the program says so in one line and ends with status 1 instead of Qt's abort; --help and
# --version still answer there. It makes no working folder on the way.
set -u
kitab=$1 version=$2
runtime=$(mktemp -d) && chmod 700 "$runtime"
trap 'rm -rf "$runtime"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }
bare() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$runtime" timeout 20 "$kitab" "$@"; }

bare >"$runtime/out" 2>"$runtime/err"
status=$?
[ "$status" -eq 1 ] || fail "ended with status $status, not 1"
[ "$(wc -l <"$runtime/err")" -eq 1 ] || fail "said more than one line: $(cat "$runtime/err")"
grep -q '^kitab: needs a graphical session' "$runtime/err" || fail "did not say it needs a graphical session: $(cat "$runtime/err")"
[ ! -s "$runtime/out" ] || fail "wrote to standard output: $(cat "$runtime/out")"
rm -f "$runtime/out" "$runtime/err"
[ -z "$(ls -A "$runtime")" ] || fail "left files behind: $(ls -A "$runtime")"

out=$(bare --help 2>&1) && grep -q '^Usage: kitab' <<<"$out" || fail "--help did not answer: $out"
out=$(bare --version 2>&1) && [ "$out" = "kitab $version" ] || fail "--version did not answer: $out"
exit $failed
