#!/usr/bin/env bash
# A first launch without a network on a new user's small phone: the tour answers the tracking prompt
# above the offline sheet, then taps the sheet's OK; the tracking answer, the sheet's one event.
# Usage: offline-first-launch.sh MAKE_DEVICE APP TOUR SETTINGS
FIRST_LAUNCH=1 DEVICE_SETTINGS="$(dirname "$0")/../../../tours/offline-device.json" \
  source "$(dirname "$0")/fresh-device.sh" "$@" --photos 12 --contacts 20

jq -e -s 'map(select(.kind == "tracking" and .answer == "allow")) | length == 1' "$device/prompts.jsonl" >/dev/null ||
  fail "the tracking prompt was not answered with Allow"
shown=$(jq -r 'select(.call == "logEvent") | .arguments.name | select(. == "no_internet_connection")' \
  "$device/Containers/App/Library/Services/amplitude.jsonl" | wc -l)
[ "$shown" -eq 1 ] || fail "the offline sheet was logged $shown times"
echo "offline-first-launch: the prompt answered above the whole sheet, then the sheet's OK"
