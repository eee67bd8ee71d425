#!/usr/bin/env bash
# One onboarding variant at a first launch: a new user's phone whose remote configuration chooses it
# (the device patch beside the tour, tours/<tour>.json), the tour through its pages to the tabs, the
# flag the app keeps, the onboarding's events in the order the tour's "# events:" line gives them,
# and a second launch that goes to the tabs at once.
# Usage: onboarding.sh MAKE_DEVICE APP TOUR SETTINGS
set -euo pipefail
make_device=$1 app=$2 tour=$3
export NIMBORA_SETTINGS=$4
source "$(dirname "$0")/tour-support.sh"
scratch_folder

device="$work/device"
make_first_launch_device "$device" --photos 12 --contacts 20
choose_remote_values "$device" "${tour%.txt}.json"
app_run --device "$device" --script "$tour" >"$work/first.txt" 2>&1 ||
  { tail -60 "$work/first.txt" >&2; fail "the first launch failed"; }

defaults="$device/Containers/App/Library/Preferences/gen.halvren.app.vevizor.json"
jq -e '.values.onboardingWasShown.bool == true' "$defaults" >/dev/null || fail "the onboarding was not marked as shown"

expected=$(sed -n 's/^# events: //p' "$tour")
[ -n "$expected" ] || fail "the tour names no events"
logged=$(jq -r 'select(.call == "logEvent") | .arguments.name | select(test("onboarding"))' \
  "$device/Containers/App/Library/Services/amplitude.jsonl" | tr '\n' ' ' | sed 's/ $//')
[ "$logged" = "$expected" ] || fail "the onboarding logged \"$logged\", not \"$expected\""

# The second launch: the tabs at once, nothing of the onboarding.
relaunch_shows "$device" 'wait 3\nscreen\n' '#mainScreen' 'Onboarding' "the onboarding"
echo "$(basename "$tour" .txt): the pages to the tabs, the events in order, the second launch straight to the tabs"
