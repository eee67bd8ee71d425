#!/usr/bin/env bash
# Every home tile on a fresh demo device as scripts/run makes it, then what the device holds: the
# refused deletion moved nothing, and the app's log went to the device's log file.
# Usage: every-tile.sh MAKE_DEVICE APP TOUR SETTINGS
source "$(dirname "$0")/fresh-device.sh" "$@"

moved=$(find "$device/Photos/RecentlyDeleted" -type f | wc -l)
[ "$moved" -eq 0 ] || fail "$moved files were moved to recently deleted though the deletion was refused"
[ -s "$device/Logs/system.log" ] || fail "the app's log is not in the device's log file"
echo "every tile: nothing deleted, the log kept in the device"
