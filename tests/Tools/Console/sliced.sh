#!/usr/bin/env bash
# The main road in the sliced group of the algorithm test: a fresh small demo device put in the group
# by tours/sliced-device.json, the app program driven by the tour, then what the device holds: the
# deleted shots in recently deleted, the deletion history, and the sliced engine's own caches (the
# classic engine keeps none in Documents). Usage: sliced.sh MAKE_DEVICE APP TOUR SETTINGS
DEVICE_SETTINGS="$(dirname "$3")/sliced-device.json"
source "$(dirname "$0")/fresh-device.sh" "$@" --photos 30 --seed 3

moved=$(find "$device/Photos/RecentlyDeleted" -type f | wc -l)
[ "$moved" -gt 0 ] || fail "no file was moved to recently deleted"
defaults="$device/Containers/App/Library/Preferences/gen.halvren.app.vevizor.json"
[ -f "$defaults" ] || fail "the app stored no user defaults"
grep -q '"deletedHistory"' "$defaults" || fail "no \"deletedHistory\" entry in the app's user defaults"
grep -q '"deletedPhotosCount"' "$defaults" || fail "no \"deletedPhotosCount\" in the app's user defaults"
caches=$(find "$device/Containers" -path '*/Documents/*' \( -name photos.json -o -name screenshots.json \) | wc -l)
[ "$caches" -gt 0 ] || fail "the sliced engine wrote no cache: the device is not in the sliced group"
echo "sliced: $moved files in recently deleted, deletion history stored, the sliced engine's caches written"
