#!/usr/bin/env bash
# Contacts allowed in the Settings app after a refusal, on a fresh demo device. Afterwards: the
# address book's access is granted, the contacts prompt was shown once (the Settings app's choice
# asks nothing), the device's log says the phone ended the app for it, and the app started twice.
# Usage: contacts-settings.sh MAKE_DEVICE APP TOUR SETTINGS
source "$(dirname "$0")/fresh-device.sh" "$@"

[ "$(jq -r .status "$device/Contacts/Authorization.json")" = 3 ] || fail "the address book is not allowed"
[ "$(jq -r 'select(.kind == "contacts" and .answer) | .answer' "$device/prompts.jsonl" | paste -sd" " -)" = deny ] ||
  fail "the contacts prompt was not shown once and refused"
log="$device/Logs/system.log"
grep -q 'The phone ended .*: its Contacts access changed in Settings' "$log" || fail "the log does not say the app was ended"
defaults="$device/Containers/App/Library/Preferences/gen.halvren.app.vevizor.json"
[ "$(jq -r .values.currentSession.int "$defaults")" = 2 ] || fail "the app did not start twice"
echo "contacts allowed in Settings: the app ended and started again, the address book counted"
