#!/usr/bin/env bash
# Screenshots taken in two launches on a fresh small demo device, then the screenshots grid of a
# third launch: it lists the library's screenshots newest first by date, both at launch and after
# Newest is applied. Usage: screenshots-later-launches.sh MAKE_DEVICE APP TOUR SETTINGS (TOUR is the
# first part; the second and third are its "-2" and "-3" siblings).
source "$(dirname "$0")/fresh-device.sh" "$@" --photos 30 --seed 3
command -v sqlite3 >/dev/null || fail "the sqlite3 program is missing (scripts/bootstrap installs it)"

app_run --device "$device" --script "${tour%.txt}-2.txt" >/dev/null
third="$work/third-launch.txt"
app_run --device "$device" --script "${tour%.txt}-3.txt" >"$third"

library="$device/Photos/Photos.sqlite"
newest_first=$(sqlite3 "$library" "select a.local_identifier from assets a where a.media_subtypes & 4 and a.trashed_date is null
                                   order by a.creation_date desc" | tr '\n' ' ')
taken=$(sqlite3 "$library" "select count(*) from assets a join resources r on r.asset = a.library_order
                            where a.media_subtypes & 4 and r.original_filename like 'Screenshot %'")
[ "$taken" -eq 2 ] || fail "$taken screenshots of the console's in the library; two were taken"
# Each printing of the grid: its tiles' identifiers in screen order (two columns, row by row).
listings=$(awk '/^> /{ if (tiles != "") print tiles; tiles = "" } /CleanAssetsPreviewCell #/{ sub(/.*CleanAssetsPreviewCell #/, ""); sub(/ .*/, ""); tiles = tiles $0 " " }
                END { if (tiles != "") print tiles }' "$third")
[ -n "$listings" ] || fail "the third launch printed no screenshots grid"
count=0
while read -r listing; do
  [ "${newest_first#"$listing"}" != "$newest_first" ] ||
    fail "the grid listed $listing; newest first by date the library holds $newest_first"
  count=$((count + 1))
done <<<"$listings"
echo "screenshots over launches: $count listings of the grid newest first ($newest_first)"
