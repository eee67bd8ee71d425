#!/usr/bin/env bash
# The refused e-mail scans (tours/email-refused.txt) against the local Gmail stand-in, started here
# with its refusals of the listing (a 500; a 429 with Retry-After 1; a 401) and stopped on exit: each
# refusal is one failed scan whose screen says "Failed" with no empty state; the fourth scan lists the
# senders; nothing was unsubscribed or trashed.
# Usage: email-refused.sh MAKE_DEVICE APP TOUR SETTINGS SERVER
set -euo pipefail
make_device=$1 app=$2 tour=$3 settings=$4 server=$5
source "$(dirname "$0")/tour-support.sh"
scratch_folder

export NIMBORA_SETTINGS="$settings"
start_gmail_standin "$server" "$work" 300 30 --refuse list:500 --refuse list:429:1:1 --refuse list:401:1 ||
  fail "the Gmail stand-in did not start"

device="$work/device"
make_fresh_device "$device"
offer_email_tab "$device"
app_run --device "$device" --script "$tour" > "$work/screens.txt" || { tail -60 "$work/screens.txt" >&2; fail "the tour failed"; }

python3 - "$work/record.json" "$work/screens.txt" <<'PY'
import json, os, sys
record = json.load(open(sys.argv[1])) if os.path.exists(sys.argv[1]) else {}
screens = open(sys.argv[2]).read().split("> screen")[1:]
if len(screens) != 4:
    sys.exit("email-refused.txt: %d screens printed instead of 4" % len(screens))
for number, shown in enumerate(screens[:3], 1):
    if '"Failed"' not in shown or "Try Again" not in shown:
        sys.exit("email-refused.txt: failed scan %d does not say Failed with Try Again" % number)
    if "No email subscriptions found" in shown:
        sys.exit("email-refused.txt: a failed scan claims an empty mailbox")
last = screens[-1]
if "emailScanFailure" in last or "sender" not in last:
    sys.exit("email-refused.txt: the scan that went through does not list the senders")
if record.get("filters") or record.get("trashed"):
    sys.exit("email-refused.txt: something was unsubscribed: %s" % record)
print("email refused: a 500, a 429 and a 401 each one failed scan, then the senders listed")
PY
