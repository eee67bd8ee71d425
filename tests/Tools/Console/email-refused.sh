#!/usr/bin/env bash
# The refused e-mail scans (tours/email-refused.txt) against the local Gmail stand-in, started here
# with its refusals of the listing (a 500; four 429s with Retry-After 1; two 401s) and stopped on exit:
# the tour's screens say why each scan failed, in that order, with no empty state; the fourth scan
# lists the senders; nothing was unsubscribed or trashed.
# Usage: email-refused.sh MAKE_DEVICE APP TOUR SETTINGS SERVER
set -euo pipefail
make_device=$1 app=$2 tour=$3 settings=$4 server=$5
source "$(dirname "$0")/tour-support.sh"
scratch_folder

export NIMBORA_SETTINGS="$settings"
start_gmail_standin "$server" "$work" 300 30 --refuse list:500 --refuse list:429:4:1 --refuse list:401:2 ||
  fail "the Gmail stand-in did not start"

device="$work/device"
make_fresh_device "$device"
offer_email_tab "$device"
app_run --device "$device" --script "$tour" > "$work/screens.txt" || { tail -60 "$work/screens.txt" >&2; fail "the tour failed"; }

python3 - "$work/record.json" "$work/screens.txt" <<'PY'
import json, os, sys
record = json.load(open(sys.argv[1])) if os.path.exists(sys.argv[1]) else {}
screens = open(sys.argv[2]).read().split("> screen")[1:]
reasons = ["Gmail is not answering right now.", "Gmail has had too many requests for now.",
           "Google no longer accepts this sign-in."]
if len(screens) != 4:
    sys.exit("email-refused.txt: %d screens printed instead of 4" % len(screens))
for shown, reason in zip(screens, reasons):
    if reason not in shown or "Your inbox could not be scanned" not in shown:
        sys.exit("email-refused.txt: the failed scan does not say: " + reason)
    if "No email subscriptions found" in shown:
        sys.exit("email-refused.txt: a failed scan claims an empty mailbox")
last = screens[-1]
if "Your inbox could not be scanned" in last or "sender" not in last:
    sys.exit("email-refused.txt: the scan that went through does not list the senders")
if record.get("filters") or record.get("trashed"):
    sys.exit("email-refused.txt: something was unsubscribed: %s" % record)
print("email refused: a 500, 429s and a refused sign-in each told, then the senders listed")
PY
