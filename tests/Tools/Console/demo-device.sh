#!/usr/bin/env bash
# README's roads on the demo device as scripts/run makes it: the direct start with no settings named
# (the demo settings, not a stop for a missing setting), the tour on it, then a session fed through a
# pipe that quits cleanly.
# Usage: demo-device.sh MAKE_DEVICE APP TOUR SETTINGS
set -euo pipefail
make_device=$1 app=$2 tour=$3
unset NIMBORA_SETTINGS
work=$(mktemp -d "${TMPDIR:-/tmp}/nimbora-tour-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "$(basename "$tour"): $*" >&2
  exit 1
}
source "$(dirname "$0")/tour-support.sh"
device="$work/device"
make_fresh_device "$device"
jq -e '.remoteConfig.values.email_cleanup_2_4_7 == "b"' "$device/device.json" >/dev/null ||
  fail "the demo device does not offer the e-mail tab"

app_run --device "$device" --script "$tour" >"$work/screens.txt" 2>"$work/errors.txt" ||
  { tail -40 "$work/screens.txt" >&2; cat "$work/errors.txt" >&2; fail "the tour failed"; }
if grep -q "Fatal error" "$work/errors.txt" "$device/Logs/system.log"; then fail "the app stopped: $(grep -h 'Fatal error' "$work/errors.txt" "$device/Logs/system.log" | head -1)"; fi

# A person at the other end of a pipe, on the real clock: the lines are read as they come and quit ends the run.
printf 'screen\nquit\n' | "$app" --device "$device" >"$work/piped.txt" 2>>"$work/errors.txt" ||
  { cat "$work/errors.txt" >&2; fail "the piped session failed"; }
[ "$(grep -c '^NavigationController' "$work/piped.txt")" -ge 2 ] || fail "the piped session did not print the screen twice"
echo "demo device: the e-mail tab offered, the direct start on the demo settings, a piped session"
