#!/usr/bin/env bash
# A first launch without a network on a new user's small phone: the tour answers the tracking prompt
# above the offline sheet, then taps the sheet's OK; the tracking answer, the sheet's one event.
# Usage: offline-first-launch.sh MAKE_DEVICE APP TOUR SETTINGS
set -euo pipefail
make_device=$1 app=$2 tour=$3
export NIMBORA_SETTINGS=$4
source "$(dirname "$0")/tour-support.sh"
scratch_folder

device="$work/device"
make_first_launch_device "$device" --photos 12 --contacts 20
jq '.network = "none"' "$device/device.json" >"$work/device.json"
mv "$work/device.json" "$device/device.json"
app_run --device "$device" --script "$tour" >"$work/run.txt" 2>&1 || { tail -60 "$work/run.txt" >&2; fail "the launch failed"; }

jq -e -s 'map(select(.kind == "tracking" and .answer == "allow")) | length == 1' "$device/prompts.jsonl" >/dev/null ||
  fail "the tracking prompt was not answered with Allow"
services="$device/Containers/App/Library/Services"
shown=$(jq -r 'select(.call == "logEvent") | .arguments.name | select(. == "no_internet_connection")' \
  "$services/amplitude.jsonl" | wc -l)
[ "$shown" -eq 1 ] || fail "the offline sheet was logged $shown times"
echo "offline-first-launch: the prompt answered above the whole sheet, then the sheet's OK"
