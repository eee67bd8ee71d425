#!/usr/bin/env bash
# Swipe cleaning end to end on a fresh small demo device: the first tour swipes a month and quits,
# the second runs after a relaunch of the app on the same device. Between and after them, what the
# device holds. Usage: swipe.sh MAKE_DEVICE APP TOUR SETTINGS (TOUR is the first part; the second is
# its "-relaunch" sibling).
source "$(dirname "$0")/fresh-device.sh" "$@" --photos 30 --seed 3

defaults="$device/Containers/App/Library/Preferences/gen.halvren.app.vevizor.json"
count_moved() { find "$device/Photos/RecentlyDeleted" -type f | wc -l; }
[ "$(count_moved)" -eq 0 ] || fail "photos were deleted before the trash bin was emptied"
grep -q 'dislikedDictAssetsByMonthIds":{"string":"{[^}]*\\"2023-11\\":\[\\"[^]]*\\",\\"' "$defaults" ||
  fail "the two discarded photos are not stored for the next launch"

app_run --device "$device" --script "${tour%.txt}-relaunch.txt"
[ "$(count_moved)" -eq 2 ] || fail "the emptied trash bin did not move its two photos to recently deleted"
grep -q '"deletedHistory"' "$defaults" || fail "no deletion history stored"
grep -q '"deletedPhotosCount":{"int":2}' "$defaults" || fail "the deleted-photos counter is not 2"
grep -q '"deletedAssetsSizeCount":{"float":' "$defaults" || fail "the freed size is not stored"
echo "swipe: decisions kept over a relaunch, 2 photos in recently deleted, the deletion recorded"
