#!/usr/bin/env bash
# The cleaning reminders at the first launch, on two new users' phones: "Set" (the tour) asks the
# system for notifications, "No, thanks" (its "-no-thanks" sibling) asks nothing and records
# "denied"; each sets the flag and logs its events in order; the second launch offers nothing. Both
# phones have a push token and meet the backend stand-in: the allowed one's token reaches the backend
# and attribution, the other sends none.
# Usage: reminders.sh MAKE_DEVICE APP TOUR SETTINGS BACKEND_SERVER
set -euo pipefail
make_device=$1 app=$2 tour=$3 server=$5
export NIMBORA_SETTINGS=$4
source "$(dirname "$0")/tour-support.sh"
scratch_folder
start_backend_standin "$server" "$work" || fail "the backend stand-in did not start"

# first_launch NAME TOUR: a new user's phone in $work/NAME, the onboarding of the facts pages, the tour.
first_launch() {
  make_first_launch_device "$work/$1" --photos 12 --contacts 20
  choose_remote_values "$work/$1" "$(dirname "$tour")/onboarding-facts-c.json"
  jq '.pushToken = "a1b2c3d4e5f60718"' "$work/$1/device.json" >"$work/$1/device.json.new" && mv "$work/$1/device.json.new" "$work/$1/device.json"
  app_run --device "$work/$1" --script "$2" >"$work/$1.txt" 2>&1 ||
    { tail -60 "$work/$1.txt" >&2; fail "the first launch of $1 failed"; }
}
# events NAME: the reminders' and the notification permission's events, with the user property set.
events() {
  jq -r 'if .call == "logEvent" then .arguments.name + " " + (.arguments.eventProperties.screen_name // "")
         elif .call == "identify" then "identify " + (.arguments | tostring) else empty end' \
    "$work/$1/Containers/App/Library/Services/amplitude.jsonl" | grep -E 'reminders|notification|push_status' | tr '\n' ';'
}
flag() {
  jq -e '.values.isNotificationRemindersModalShown.bool == true' \
    "$work/$1/Containers/App/Library/Preferences/gen.halvren.app.vevizor.json" >/dev/null || fail "$1: the flag is not set"
}
asked_notifications() { grep -c '"notifications"' "$work/$1/prompts.jsonl" || true; }

first_launch set "$tour"
flag set
[ "$(asked_notifications set)" -ge 1 ] || fail "set: the system was not asked for notifications"
expected='set_cleaning_reminders_screen_view set_cleaning_reminders_screen;set_cleaning_reminders_set_tap set_cleaning_reminders_screen;notification_access_view notification_access;notification_access_allow notification_access;identify {"operations":[{"operation":"set","property":"push_status","value":"access"}]};'
[ "$(events set)" = "$expected" ] || fail "set: the events were $(events set)"

# The allowed prompt registered for remote notifications: the token, as hex text, went to the backend
# user and its bytes to attribution.
uninstall=$(jq -r 'select(.call == "registerUninstall") | .arguments.tokenBytes' "$work/set/Containers/App/Library/Services/appsFlyer.jsonl")
[ "$uninstall" = 8 ] || fail "set: attribution got \"$uninstall\" for the push token"

first_launch no-thanks "${tour%.txt}-no-thanks.txt"
flag no-thanks
[ "$(asked_notifications no-thanks)" -eq 0 ] || fail "no-thanks: the system was asked for notifications"
expected='set_cleaning_reminders_screen_view set_cleaning_reminders_screen;set_cleaning_reminders_no_tap set_cleaning_reminders_screen;identify {"operations":[{"operation":"set","property":"push_status","value":"denied"}]};'
[ "$(events no-thanks)" = "$expected" ] || fail "no-thanks: the events were $(events no-thanks)"

pushes=$(jq -c '[.requests[] | select(.update == "pushToken") | [.method, .path, .pushToken, .status]]' "$work/backend-record.json")
[ "$pushes" = '[["PUT","v3/user","a1b2c3d4e5f60718",200]]' ] || fail "the backend got the push tokens $pushes"
if [ -s "$work/no-thanks/Containers/App/Library/Services/appsFlyer.jsonl" ] &&
  jq -e 'select(.call == "registerUninstall")' "$work/no-thanks/Containers/App/Library/Services/appsFlyer.jsonl" >/dev/null; then
  fail "no-thanks: a push token was registered"
fi

# The second launch goes to the tabs and offers nothing.
relaunch_shows "$work/no-thanks" 'wait 5\nscreen\n' '#similarPhotos' 'SetCleaningRemindersView' "the reminders"
echo "reminders: set asks the system and records access, no thanks asks nothing and records denied, offered once"
