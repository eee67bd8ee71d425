#!/usr/bin/env bash
# Open Settings end to end: photo access refused, then given in the Settings app the tour opens from
# the home screen; the device's log shows the switch there and back, and the next start of the app
# reads the access given there.
# Usage: open-settings.sh MAKE_DEVICE APP TOUR SETTINGS
source "$(dirname "$0")/fresh-device.sh" "$@" --photos 30 --seed 3

log="$device/Logs/system.log"
grep -q 'Settings opened (app-settings:)' "$log" || fail "the device's log does not show Settings opened"
grep -q 'Settings closed: back to' "$log" || fail "the device's log does not show the way back to the app"
relaunch_shows "$device" 'wait 5\nscreen\n' '#similarPhotos' 'Unlock' "the locked photo tiles"
echo "open settings: Settings opened and left, the access given there read at the next start"
