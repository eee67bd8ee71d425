#!/usr/bin/env bash
# The main road end to end: a fresh small demo device, the app program driven by the tour, then
# what the device holds afterwards. Usage: main-road.sh MAKE_DEVICE APP TOUR SETTINGS
source "$(dirname "$0")/fresh-device.sh" "$@" --photos 30 --seed 3

moved=$(find "$device/Photos/RecentlyDeleted" -type f | wc -l)
[ "$moved" -gt 0 ] || fail "no file was moved to recently deleted"
defaults="$device/Containers/App/Library/Preferences/gen.halvren.app.vevizor.json"
[ -f "$defaults" ] || fail "the app stored no user defaults"
grep -q '"deletedHistory"' "$defaults" || fail "no \"deletedHistory\" entry in the app's user defaults"
echo "main road: $moved files in recently deleted, deletion history stored"
