#!/usr/bin/env bash
# A month's photos discarded, one restored from the trash bin, the rest emptied, on a fresh small
# demo device: the two emptied photos are in recently deleted, the restored one, kept afterwards, is
# still in the library. Usage: swipe-restore.sh MAKE_DEVICE APP TOUR SETTINGS
source "$(dirname "$0")/fresh-device.sh" "$@" --photos 30 --seed 3

defaults="$device/Containers/App/Library/Preferences/gen.halvren.app.vevizor.json"
[ "$(find "$device/Photos/RecentlyDeleted" -type f | wc -l)" -eq 2 ] ||
  fail "the emptied trash bin did not move exactly its two photos to recently deleted"
kept=$(grep -o 'likedDictAssetsByMonthIds":{"string":"{[^}]*\\"2023-11\\":\[\\"[^]"]*\\"\]' "$defaults" |
  sed 's/.*2023-11\\":\[\\"\([^\\]*\)\\"\]$/\1/') || fail "the restored photo is not kept under its month"
[ -e "$device/Photos/Originals/$kept" ] || fail "the restored photo $kept is not in the library"
[ ! -e "$device/Photos/RecentlyDeleted/$kept" ] || fail "the restored photo $kept was deleted"
grep -q '"deletedPhotosCount":{"int":2}' "$defaults" || fail "the deleted-photos counter is not 2"
# The freed size, kept in gigabytes, is the two deleted files' bytes (the plate shows it as "0 GB").
bytes=$(find "$device/Photos/RecentlyDeleted" -type f -printf '%s\n' | awk '{ s += $1 } END { print s }')
freed=$(jq -r '.values.deletedAssetsSizeCount.float' "$defaults")
awk -v f="$freed" -v b="$bytes" 'BEGIN { e = b / 1073741824; exit !(f > 0 && (f - e) ^ 2 < (e * 1e-6) ^ 2) }' ||
  fail "the freed size is $freed GB, not the deleted files' $bytes bytes"
echo "swipe-restore: 2 photos in recently deleted, the restored one ($kept) kept in the library"
