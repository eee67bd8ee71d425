#!/usr/bin/env bash
# Open Settings end to end: photo access refused, then given in the Settings app the tour opens from
# the home screen; the device's log shows the switch there and back and the app ended for the change
# (the way back started it anew), and a later start still reads the access given there.
# Usage: open-settings.sh MAKE_DEVICE APP TOUR SETTINGS
source "$(dirname "$0")/fresh-device.sh" "$@" --photos 30 --seed 3

log="$device/Logs/system.log"
grep -q 'Settings opened (app-settings:)' "$log" || fail "the device's log does not show Settings opened"
grep -q 'Settings closed: back to' "$log" || fail "the device's log does not show the way back to the app"
grep -q 'The phone ended .*: its Photos access changed in Settings' "$log" || fail "the log does not say the app was ended"
relaunch_shows "$device" 'wait 5\nscreen\n' '#similarPhotos' 'Unlock' "the locked photo tiles"
echo "open settings: Settings opened and left, the app ended for the change and the access read as it started again"
