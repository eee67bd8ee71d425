#!/usr/bin/env bash
# Video compression end to end on a fresh demo device as scripts/run makes it: three copies kept beside
# their original, then a copy that replaces it. Afterwards the original, and only it, is in
# recently deleted, and the library holds the copies, each written at the rates its mode asks for.
# Usage: video-compression.sh MAKE_DEVICE APP TOUR SETTINGS TRACK_RATES (the media-track-rates tool)
track_rates=$5
source "$(dirname "$0")/fresh-device.sh" "${@:1:4}"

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
original=$(sqlite3 "$library" "select a.creation_date || ' ' || r.file_size || ' ' || cast(a.duration as integer) || ' ' || r.path
                                from assets a join resources r on r.asset = a.library_order
                                where r.path like 'RecentlyDeleted/%' and a.media_type = 2")
read -r originalDate originalSize originalSeconds originalPath <<<"$original"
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
# Each copy's tracks, read from its file: the video at the mode's bitrate B = size x share / 100 x 8 /
# whole seconds of the original (the encoder lands within a few per cent of it; the next mode's B is
# 18 % away), the audio at the quality's 128 kb/s or the source audio's own rate when that is lower
# (AAC writes a few per cent over what it is asked for; the preset's rate would be nearly twice it).
read -r _ _ _ sourceAudio <<<"$("$track_rates" "$device/Photos/$originalPath")"
[ "$sourceAudio" -gt 0 ] || fail "the original has no audio track to compare the copies' with"
audioCeiling=$((sourceAudio < 128000 ? sourceAudio : 128000))
shares=(85 70 50 50)
i=0
while read -r path; do
  share=${shares[i]}
  read -r _ video _ audio <<<"$("$track_rates" "$device/Photos/$path")"
  bitrate=$((originalSize * share / 100 * 8 / originalSeconds))
  awk -v v="$video" -v b="$bitrate" 'BEGIN { exit !(v > 0.95 * b && v < 1.05 * b) }' ||
    fail "copy $((i + 1)) (${share} %) has video at $video b/s; its mode asks for $bitrate"
  awk -v a="$audio" -v c="$audioCeiling" 'BEGIN { exit !(a > 0 && a < 1.1 * c) }' ||
    fail "copy $((i + 1)) (${share} %) has audio at $audio b/s; the source's is $sourceAudio, so at most $audioCeiling"
  echo "copy $((i + 1)) (${share} %): video $video b/s for $bitrate asked, audio $audio b/s for $audioCeiling"
  i=$((i + 1))
done < <(sqlite3 "$library" "select r.path from assets a join resources r on r.asset = a.library_order
                              where a.media_type = 2 and r.path like 'Originals/%' and a.creation_date = $originalDate
                              order by a.library_order")
[ "$i" -eq 4 ] || fail "$i copies read; four were made"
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
