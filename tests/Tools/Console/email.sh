#!/usr/bin/env bash
# The e-mail tour against the local Gmail stand-in on 127.0.0.1, started here and stopped on exit,
# then the stand-in's record: one filter, naming one sender, and exactly that sender's messages in
# the trash; the sender whose unsubscribe was undone and who was then kept has neither a filter nor
# a message in the trash, and its row was back without Undo; both gone from the list the tour saw
# last.
# Usage: email.sh MAKE_DEVICE APP TOUR SETTINGS SERVER
set -euo pipefail
make_device=$1 app=$2 tour=$3 settings=$4 server=$5
source "$(dirname "$0")/tour-support.sh"
scratch_folder

mailbox=300 senders=30
export NIMBORA_SETTINGS="$settings"
start_gmail_standin "$server" "$work" "$mailbox" "$senders" || fail "the Gmail stand-in did not start"

device="$work/device"
make_fresh_device "$device"
offer_email_tab "$device"
app_run --device "$device" --script "$tour" > "$work/screens.txt" || { tail -60 "$work/screens.txt" >&2; fail "the tour failed"; }

python3 - "$work/record.json" "$work/screens.txt" "$mailbox" "$senders" <<'PY'
import json, re, sys
record = json.load(open(sys.argv[1]))
screens = open(sys.argv[2]).read()
mailbox, senders = int(sys.argv[3]), int(sys.argv[4])
filters = record.get("filters", [])
if len(filters) != 1:
    sys.exit("email.txt: %d filters instead of one: %s" % (len(filters), filters))
match = re.fullmatch(r"\{from: sender(\d{3})@shop(\d{3})\.test\}", filters[0])
if not match or match.group(1) != match.group(2):
    sys.exit("email.txt: the filter names no single sender: " + filters[0])
sender = int(match.group(1))
expected = sorted("m%06d" % i for i in range(mailbox) if i % senders == sender)
trashed = sorted(record.get("trashed", []))
if trashed != expected:
    sys.exit("email.txt: trashed %d messages, not the %d of sender %03d" % (len(trashed), len(expected), sender))
address = "sender%03d@shop%03d.test" % (sender, sender)
# The sheet's check boxes read out as check boxes, ticked as tapped, never by their image's name.
ticked = screens.split("> tap Move all emails from this sender to Trash\n", 1)[1].split("\n> ", 1)[0]
if "Checkbox" in ticked or not re.search(r'"Select" value="selected"', ticked) or not re.search(r'"Select" value="not selected"', ticked):
    sys.exit("email.txt: the sheet's check boxes are not read out as ticked and unticked boxes:\n" + ticked)
# The screen printed after the Undo: the first row is the sender whose unsubscribe was undone.
undone = screens.split("> tap Undo\n", 1)[1].split("\n> ", 1)[0]
if '"Undo"' in undone:
    sys.exit("email.txt: the row still counts down after Undo")
kept = re.search(r"sender(\d{3})@shop\d{3}\.test", undone).group(1)
if kept == match.group(1):
    sys.exit("email.txt: the sender kept was unsubscribed")
if any("sender%s@" % kept in f for f in filters) or any(int(i[1:]) % senders == int(kept) for i in trashed):
    sys.exit("email.txt: sender %s was kept, yet the mailbox was changed for it" % kept)
last = screens.rsplit("> screen", 1)[-1]
for gone in (address, "sender%s@shop%s.test" % (kept, kept)):
    if gone in last:
        sys.exit("email.txt: " + gone + " is still listed")
print("email: sender %s kept after Undo, its mail untouched; sender %03d unsubscribed, its %d messages trashed" % (kept, sender, len(trashed)))
PY
