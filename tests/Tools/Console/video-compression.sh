#!/usr/bin/env bash
# Video compression end to end on a fresh demo device as scripts/run makes it: two copies kept beside
# their original, then a copy that replaces it. Afterwards the original, and only it, is in
# recently deleted, and the library holds the copies. Usage: video-compression.sh MAKE_DEVICE APP TOUR SETTINGS
source "$(dirname "$0")/fresh-device.sh" "$@"

moved=$(find "$device/Photos/RecentlyDeleted" -type f \( -iname '*.mp4' -o -iname '*.mov' -o -iname '*.m4v' \) | wc -l)
[ "$moved" -eq 1 ] || fail "$moved videos in recently deleted; the replaced original alone should be there"
# No unfinished output is left behind anywhere on the device.
partial=$(find "$device" -name '.*.partial' | wc -l)
[ "$partial" -eq 0 ] || fail "$partial unfinished compression outputs were left on the device"
# Every compressed file was saved or discarded: none is left in the engine's working directories.
left=$(find "$device/Containers" -path '*/CompressedVideo/*' -type f | wc -l)
[ "$left" -eq 0 ] || fail "$left compressed files were left in the working directories"
# Nor any working folder made for them.
folders=$(find "$device/Containers" -path '*/TemporaryItems/Replacement-*' | wc -l)
[ "$folders" -eq 0 ] || fail "$folders working folders were left in the temporary folder"
# The four copies are in the library, each dated as the replaced original and smaller than it.
library="$device/Photos/Photos.sqlite"
original=$(sqlite3 "$library" "select a.creation_date || ' ' || r.file_size from assets a join resources r on r.asset = a.library_order
                                where r.path like 'RecentlyDeleted/%' and a.media_type = 2")
read -r originalDate originalSize <<<"$original"
copies=$(sqlite3 "$library" "select count(*) from assets a join resources r on r.asset = a.library_order
                              where a.media_type = 2 and r.path like 'Originals/%' and a.creation_date = $originalDate
                              and r.file_size < $originalSize")
[ "$copies" -eq 4 ] || fail "$copies smaller copies dated as the original in the library; four were made"
# Made at minimum, medium and max: each stronger mode wrote less than the milder one.
sizes=$(sqlite3 "$library" "select r.file_size from assets a join resources r on r.asset = a.library_order
                             where a.media_type = 2 and r.path like 'Originals/%' and a.creation_date = $originalDate
                             order by a.library_order limit 3" | tr '\n' ' ')
read -r minimum medium max <<<"$sizes"
[ "$minimum" -gt "$medium" ] && [ "$medium" -gt "$max" ] || fail "the copies at minimum, medium and max came to $sizes bytes"
# The deletion result counted what the road freed: the original less the copy that took its place
# (the newest), in MB as the screen shows it, not the original's whole size.
newest=$(sqlite3 "$library" "select r.file_size from assets a join resources r on r.asset = a.library_order
                              where a.media_type = 2 and r.path like 'Originals/%' and a.creation_date = $originalDate
                              order by a.library_order desc limit 1")
weight=$(jq -r 'select(.arguments.name == "delete_media_screen_view") | .arguments.eventProperties.weight' \
           "$device/Containers/App/Library/Services/amplitude.jsonl" | tail -1)
awk -v w="$weight" -v o="$originalSize" -v c="$newest" 'BEGIN { d = w - (o - c) / 1e6; exit !(d < 0.011 && d > -0.011) }' ||
  fail "the deletion result said $weight MB freed; the original ($originalSize bytes) less its copy ($newest) is $(((originalSize - newest) / 10000)) hundredths of a MB"
echo "video compression: the replaced original in recently deleted, four smaller copies with its date ($sizes bytes), $weight MB freed, no output left"
