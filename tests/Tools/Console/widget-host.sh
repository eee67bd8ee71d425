#!/usr/bin/env bash
# The widget host beside the app, as scripts/run starts it: on a fresh device it draws the default
# design; the tour (run as one launch of the app per file) changes what the widget shows; after each,
# every family's picture changes and is the one the extension draws for what the device now holds
# (the same extension drawing once on a copy of the device), so it shows the chosen design and figures.
# The device's memory and storage figures are fixed, so a picture depends on the design and the
# battery alone.
# Usage: widget-host.sh MAKE_DEVICE APP TOUR SETTINGS HOST EXTENSION BUNDLE [MORE_TOURS...]
set -euo pipefail
make_device=$1 app=$2 tour=$3 settings=$4 host=$5 extension=$6 bundle=$7
shift 7
more_tours=("$@")
source "$(dirname "$0")/tour-support.sh"
scratch_folder
export NIMBORA_SETTINGS="$settings"

device="$work/device"
make_fresh_device "$device"
python3 - "$device/device.json" <<'PY'
import json, sys
path = sys.argv[1]
device = json.load(open(path))
device["storage"] = {"total": 128000000000, "available": 22000000000}
device["memory"] = {"pageSize": 16384, "free": 40000, "active": 120000, "inactive": 60000, "wired": 30000, "physical": 4000000000}
json.dump(device, open(path, "w"))
PY

kind=gen.halvren.app.vevizor.device.widget
families=(systemSmall systemMedium systemLarge)
host_pid=
trap 'if [ -n "$host_pid" ]; then kill "$host_pid" 2>/dev/null || true; wait "$host_pid" 2>/dev/null || true; fi; rm -rf "$work"' EXIT
"$host" --device "$device" --extension "$extension" --resources "$bundle" >/dev/null &
host_pid=$!

# reference NAME: the pictures the extension draws once for a copy of the device as it is now.
reference() {
  local copy="$work/$1"
  rm -rf "$copy"
  cp -a "$device" "$copy"
  rm -rf "$copy/WidgetHost"
  "$host" --device "$copy" --extension "$extension" --resources "$bundle" --once >/dev/null || fail "the reference drawing failed"
  echo "$copy/WidgetHost/$kind"
}

# settle_on REFERENCE [BEFORE]: waits (a bounded poll on the files, up to a minute) until the host's
# pictures are the reference's; with BEFORE, checks each differs from that folder's.
settle_on() {
  python3 - "$device/WidgetHost/$kind" "$1" "${2:-}" "${families[@]}" <<'PY' || fail "the host's pictures are not the extension's drawing of the device (see above)"
import os, sys, time
live, reference, before, families = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
def read(folder, family):
    try:
        return open(os.path.join(folder, family + ".png"), "rb").read()
    except OSError:
        return None
expected = {f: read(reference, f) for f in families}
if any(v is None for v in expected.values()):
    sys.exit("the reference drawing lacks a family")
# A hang guard only, well inside the test's own limit: a loaded machine just redraws later.
deadline = time.monotonic() + 400
while any(read(live, f) != expected[f] for f in families):
    if time.monotonic() > deadline:
        sys.exit("after 400 s the pictures of " + ", ".join(f for f in families if read(live, f) != expected[f]) + " still differ")
    time.sleep(0.1)
if before:
    for f in families:
        if read(before, f) == expected[f]:
            sys.exit(f + ": the picture did not change")
PY
}

shown="$work/shown-0"
settle_on "$(reference start)"
cp -r "$device/WidgetHost/$kind" "$shown"
step=0
for file in "$tour" "${more_tours[@]}"; do
  step=$((step + 1))
  app_run --device "$device" --script "$file" > "$work/screens-$step.txt" || { tail -60 "$work/screens-$step.txt" >&2; fail "$(basename "$file") failed"; }
  settle_on "$(reference "after-$step")" "$shown"
  shown="$work/shown-$step"
  cp -r "$device/WidgetHost/$kind" "$shown"
done
grep -q "the extension crashed" "$device/Logs/system.log" && fail "the extension crashed"
echo "widget-host: every family redrawn after each of $step launches"
