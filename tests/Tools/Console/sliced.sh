#!/usr/bin/env bash
# The main road in the sliced group of the algorithm test: a fresh small demo device put in the group
# by tours/sliced-device.json, the app program driven by the tour, then what the device holds: the
# deleted shots in recently deleted, the deletion history, and the sliced engine's own caches (the
# classic engine keeps none in Documents). Usage: sliced.sh MAKE_DEVICE APP TOUR SETTINGS
DEVICE_SETTINGS="$(dirname "$3")/sliced-device.json"
source "$(dirname "$0")/fresh-device.sh" "$@" --photos 30 --seed 3

# Seed 3 gives one burst of six similar shots, 18A6C715 the sharpest: exactly its five other shots
# are moved, and the best shot stays.
moved=$(ls "$device/Photos/RecentlyDeleted" | sort | tr '\n' ' ')
expected="1CC7C98D-0BF8-4DFB-8171-BD054EEE761C 39DF573C-AD91-4032-A0DE-64EC39D07898 4B2CFA51-3E04-4260-A9B7-90197EBDB3E6 642E26FE-19AC-470A-B4A7-A57E03193C7F A2A8C2E5-0FFC-4069-A4D0-CBD1D6B270EE "
[ "$moved" = "$expected" ] || fail "recently deleted holds \"$moved\", not the burst's five extra shots"
[ -e "$device/Photos/Originals/18A6C715-480D-4CF2-9B21-1D624EA02464" ] || fail "the burst's best shot left the library"
defaults="$device/Containers/App/Library/Preferences/gen.halvren.app.vevizor.json"
[ -f "$defaults" ] || fail "the app stored no user defaults"
grep -q '"deletedHistory"' "$defaults" || fail "no \"deletedHistory\" entry in the app's user defaults"
grep -q '"deletedPhotosCount"' "$defaults" || fail "no \"deletedPhotosCount\" in the app's user defaults"
caches=$(find "$device/Containers" -path '*/Documents/*' \( -name photos.json -o -name screenshots.json \) | wc -l)
[ "$caches" -gt 0 ] || fail "the sliced engine wrote no cache: the device is not in the sliced group"
echo "sliced: the burst's five extra shots in recently deleted, deletion history stored, the sliced engine's caches written"
