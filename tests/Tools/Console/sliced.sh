#!/usr/bin/env bash
# The main road in the sliced group of the algorithm test: a fresh small demo device put in the group
# by tours/sliced-device.json, the app program driven by the tour, then what the device holds: the
# deleted shots in recently deleted, the deletion history, and the sliced engine's own caches (the
# classic engine keeps none in Documents). Usage: sliced.sh MAKE_DEVICE APP TOUR SETTINGS
DEVICE_SETTINGS="$(dirname "$3")/sliced-device.json"
source "$(dirname "$0")/fresh-device.sh" "$@" --photos 30 --seed 3

# The seed's library holds one burst: every shot of it but the best is moved, and the best stays.
before_delete=$(sed -n '1,/^> tap #cleanAssets.delete/p' "$tour_output")
shown=$(printf '%s\n' "$before_delete" | grep -o '#cleanAssets.sizeAndCount "[0-9]* Photos' | head -1 | grep -o '[0-9]*')
best=$(printf '%s\n' "$before_delete" | grep -e 'CleanAssetsPreviewCell #' -e '#cleanAssets.tile.best' \
  | grep -B1 -m1 '#cleanAssets.tile.best' | head -1 | grep -o '#[^ ]*' | tr -d '#')
[ -n "$shown" ] && [ -n "$best" ] || fail "the grid showed no count or no best shot"
moved=$(find "$device/Photos/RecentlyDeleted" -mindepth 1 -maxdepth 1 | wc -l)
[ "$moved" -eq $((shown - 1)) ] || fail "$moved of the grid's $shown shots were moved, not all but the best"
[ ! -e "$device/Photos/RecentlyDeleted/$best" ] && [ -e "$device/Photos/Originals/$best" ] ||
  fail "the best shot $best left the library"
defaults="$device/Containers/App/Library/Preferences/gen.halvren.app.vevizor.json"
[ -f "$defaults" ] || fail "the app stored no user defaults"
grep -q '"deletedHistory"' "$defaults" || fail "no \"deletedHistory\" entry in the app's user defaults"
grep -q '"deletedPhotosCount"' "$defaults" || fail "no \"deletedPhotosCount\" in the app's user defaults"
caches=$(find "$device/Containers" -path '*/Documents/*' \( -name photos.json -o -name screenshots.json \) | wc -l)
[ "$caches" -gt 0 ] || fail "the sliced engine wrote no cache: the device is not in the sliced group"
echo "sliced: $moved shots, all of the burst but its best, in recently deleted, deletion history stored, the sliced engine's caches written"
