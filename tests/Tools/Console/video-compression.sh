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
echo "video compression: the replaced original in recently deleted, no unfinished output left"
