#!/usr/bin/env bash
# The charging-animations tour against the local animation storage on 127.0.0.1, started here and
# stopped on exit; then the device: the chosen animation saved as one JSON string, its clip whole in
# the caches under the catalogue's name with nothing partial beside it or left in tmp/, Open Shortcuts
# logged, the automation set up in the Shortcuts app, the charger out, and the full-screen player
# shown while plugged in and gone after.
# Usage: charging.sh MAKE_DEVICE APP TOUR SETTINGS SERVER
set -euo pipefail
make_device=$1 app=$2 tour=$3 settings=$4 server=$5
source "$(dirname "$0")/tour-support.sh"
scratch_folder

export NIMBORA_SETTINGS="$settings"
start_animation_storage "$server" "$work" || fail "the animation storage did not start"

device="$work/device"
make_fresh_device "$device"
app_run --device "$device" --script "$tour" > "$work/screens.txt" || { tail -60 "$work/screens.txt" >&2; fail "the tour failed"; }

group="$device/Containers/Group/group.gen.halvren.app.vevizor"
caches="$device/Containers/App/Library/Caches"
[ "$(cat "$group/selectedAnimation.json")" = '"dream"' ] || fail "selectedAnimation.json holds $(cat "$group/selectedAnimation.json")"
expected=$(python3 -c 'import sys, urllib.request; print(len(urllib.request.urlopen(sys.argv[1]).read()))' \
  "http://127.0.0.1:$(cat "$work/animation-port")/animations/Dream")
[ -f "$caches/Dream.mp4" ] && [ "$(stat -c %s "$caches/Dream.mp4")" -eq "$expected" ] ||
  fail "Caches/Dream.mp4 is missing or not the $expected bytes served"
partial=$(find "$caches" "$device/Containers/App/tmp" \( -name '*.partial' -o -name '.*.tmp-*' \) | wc -l)
[ "$partial" -eq 0 ] || fail "$partial partial files in the caches or the temporary folder"
python3 - "$device/device.json" "$work/screens.txt" "$device/Containers/App/Library/Services/amplitude.jsonl" <<'PY'
import json, sys
device = json.load(open(sys.argv[1]))
events = [json.loads(line)["arguments"].get("name") for line in open(sys.argv[3])
          if json.loads(line).get("call") == "logEvent"]
if "open_shortcuts_tap" not in events:
    sys.exit("charging.txt: Open Shortcuts logged no open_shortcuts_tap")
if device.get("chargerAutomation") != "BatteryChargingAnimationIntent":
    sys.exit("charging.txt: the automation is %r" % device.get("chargerAutomation"))
if device.get("batteryState") != "unplugged":
    sys.exit("charging.txt: the battery is %r after the charger was pulled out" % device.get("batteryState"))
screens = open(sys.argv[2]).read()
plugged = screens.split("> charger connect", 1)[-1].split("> charger disconnect", 1)[0]
after = screens.rsplit("> charger disconnect", 1)[-1]
if "FullScreenAnimationController" not in plugged:
    sys.exit("charging.txt: no full-screen player while plugged in")
if "FullScreenAnimationController" in after:
    sys.exit("charging.txt: the player stayed after the charger was pulled out")
print("charging: Dream saved and cached, played full screen while plugged in")
PY
