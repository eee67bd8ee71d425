#!/usr/bin/env bash
# A screenshot taken while the deletion's question is up, on a fresh small demo device, then what the
# device holds: exactly the three screenshots the button counted in recently deleted, the console's
# screenshot still in the library, and a history entry of three. Usage: screenshots-arriving.sh
# MAKE_DEVICE APP TOUR SETTINGS
source "$(dirname "$0")/fresh-device.sh" "$@" --photos 30 --seed 3
command -v sqlite3 >/dev/null || fail "the sqlite3 program is missing (scripts/bootstrap installs it)"

library="$device/Photos/Photos.sqlite"
screenshots() {
  sqlite3 "$library" "select r.original_filename from assets a join resources r on r.asset = a.library_order
                      where a.media_subtypes & 4 and a.trashed_date is $1 null order by 1"
}
trashed=$(screenshots not | tr '\n' ' ')
[ "$trashed" = "IMG_S0001.PNG IMG_S0002.PNG IMG_S0003.PNG " ] || fail "recently deleted holds: $trashed"
moved=$(find "$device/Photos/RecentlyDeleted" -type f -printf '%f\n' | sort | tr '\n' ' ')
[ "$moved" = "IMG_S0001.PNG IMG_S0002.PNG IMG_S0003.PNG " ] || fail "recently deleted's files: $moved"
kept=$(screenshots "")
case "$kept" in
  "Screenshot "*.PNG) ;;
  *) fail "the screenshot taken while the question was up is not in the library: ${kept:-none}" ;;
esac
defaults="$device/Containers/App/Library/Preferences/gen.halvren.app.vevizor.json"
count=$(jq -r '.values.deletedHistory.data' "$defaults" | base64 -d | jq '.[-1].assetsCount')
[ "$count" = 3 ] || fail "the deletion history records $count photos"
echo "screenshots arriving: the three counted deleted, \"$kept\" kept"
