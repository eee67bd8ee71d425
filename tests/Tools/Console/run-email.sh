#!/usr/bin/env bash
# scripts/run as README gives it, `--email --script FILE`, on a copy of the demo device and the
# programs of this build: the Gmail stand-in it starts answers the app, and it is stopped once the
# app has ended.
# Usage: run-email.sh MAKE_DEVICE APP TOUR SETTINGS SERVER
set -euo pipefail
make_device=$1 app=$2 tour=$3 server=$5
build=$(dirname "$(dirname "$app")")
[ "$build/Tools/GmailLoopbackServer/gmail-loopback-server" -ef "$server" ] || { echo "the stand-in is not in $build" >&2; exit 1; }
unset NIMBORA_SETTINGS
work=$(mktemp -d "${TMPDIR:-/tmp}/nimbora-tour-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "$(basename "$tour"): $*" >&2
  exit 1
}
source "$(dirname "$0")/tour-support.sh"
make_fresh_device "$work/device"
touch "$work/device/.made"
root=$(cd "$(dirname "$0")/../../.." && pwd)
NIMBORA_RUN_BUILD=$build NIMBORA_RUN_DEVICE="$work/device" bash "$root/scripts/run" --email --script "$tour" \
  >"$work/screens.txt" 2>"$work/errors.txt" ||
  { tail -40 "$work/screens.txt" >&2; cat "$work/errors.txt" >&2; fail "scripts/run --email --script failed"; }
port=$(sed -n 's/^scripts\/run: the Gmail stand-in answers on 127.0.0.1:\([0-9]*\)$/\1/p' "$work/errors.txt")
[ -n "$port" ] || fail "scripts/run did not say where the stand-in answers"
if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then fail "the stand-in still answers after the app ended"; fi
echo "scripts/run --email: the mailbox scanned through the stand-in, which stopped with the app"
