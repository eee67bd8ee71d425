#!/usr/bin/env bash
# The e-mail tour against the local Gmail stand-in on 127.0.0.1, started here and stopped on exit,
# then the stand-in's record: one filter, naming one sender, and exactly that sender's messages in
# the trash; and the sender gone from the list the tour saw last.
# Usage: email.sh MAKE_DEVICE APP TOUR SETTINGS SERVER
set -euo pipefail
make_device=$1 app=$2 tour=$3 settings=$4 server=$5
work=$(mktemp -d "${TMPDIR:-/tmp}/nimbora-tour-XXXXXX")
server_pid=
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "$(basename "$tour"): $*" >&2
  exit 1
}
source "$(dirname "$0")/tour-support.sh"

mailbox=300 senders=30
cp "$settings" "$work/settings.json"
"$server" --port-file "$work/port" --mailbox "$mailbox" --senders "$senders" --settings "$work/settings.json" \
  --record "$work/record.json" --seconds 300 --max-requests 5000 &
server_pid=$!
for _ in $(seq 1 100); do
  [ -s "$work/port" ] && break
  sleep 0.1
done
[ -s "$work/port" ] || fail "the Gmail stand-in did not start"
port=$(cat "$work/port")
# The senders' icons come from the stand-in too, so nothing leaves the machine.
python3 - "$work/settings.json" "$port" <<'PY'
import json, sys
path, port = sys.argv[1], sys.argv[2]
settings = json.load(open(path))
settings["faviconBaseURL"] = "http://127.0.0.1:" + port
json.dump(settings, open(path, "w"))
PY
export NIMBORA_SETTINGS="$work/settings.json"

device="$work/device"
make_fresh_device "$device"
# The e-mail tab is offered to group B of its remote test.
python3 - "$device/device.json" <<'PY'
import json, sys
path = sys.argv[1]
device = json.load(open(path))
device.setdefault("remoteConfig", {}).setdefault("values", {}).update({"email_cleanup_2_4_7": "b", "start_date_email_cleanup_2_4_7": "0"})
json.dump(device, open(path, "w"))
PY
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
last = screens.rsplit("> screen", 1)[-1]
if address in last:
    sys.exit("email.txt: " + address + " is still listed")
print("email: sender %03d unsubscribed, its %d messages trashed" % (sender, len(trashed)))
PY
