#!/usr/bin/env bash
# The vault end to end on a fresh demo device: afterwards two photos and a video (with its frame) are in
# the vault folder, the index in the defaults lists exactly them, the PIN is nowhere in the defaults,
# and the three originals are in recently deleted. Usage: vault.sh MAKE_DEVICE APP TOUR SETTINGS
source "$(dirname "$0")/fresh-device.sh" "$@"

folder="$device/Containers/Group/group.gen.halvren.app.vevizor/secretStorage"
defaults="$device/Containers/App/Library/Preferences/gen.halvren.app.vevizor.json"
photos=$(find "$folder" -maxdepth 1 -name '*.png' ! -name '*_preview.png' | wc -l)
videos=$(find "$folder" -maxdepth 1 -name '*.mp4' | wc -l)
frames=$(find "$folder" -maxdepth 1 -name '*_preview.png' | wc -l)
[ "$photos" -eq 2 ] && [ "$videos" -eq 1 ] && [ "$frames" -eq 1 ] ||
  fail "the vault folder holds $photos photos, $videos videos and $frames frames; 2, 1 and 1 expected"
# The index: the data under "secretAssets", JSON naming every copy in the folder by its file URL.
encoded=$(grep -o '"secretAssets": *{"data": *"[^"]*"' "$defaults" | sed 's/.*"data": *"//; s/"$//') ||
  fail "no index under secretAssets in the defaults"
index=$(printf '%s' "$encoded" | base64 -d)
entries=$(printf '%s' "$index" | grep -o '"url":"[^"]*"' | wc -l)
[ "$entries" -eq 3 ] || fail "the index lists $entries items: $index"
for file in "$folder"/*.png "$folder"/*.mp4; do
  name=$(basename "$file")
  case "$name" in *_preview.png) continue ;; esac
  printf '%s' "$index" | grep -q "secretStorage/$name\"" || fail "$name is in the folder but not in the index"
done
grep -q '"1234"' "$defaults" && fail "the PIN is in the defaults in clear"
moved=$(find "$device/Photos/RecentlyDeleted" -type f | wc -l)
[ "$moved" -eq 3 ] || fail "$moved files in recently deleted; the three originals should be there"
echo "vault: three copies in the folder and the index, the originals in recently deleted"
