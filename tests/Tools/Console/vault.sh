#!/usr/bin/env bash
# The vault end to end on a fresh demo device: afterwards two photos and a video (with its frame) are in
# the vault folder, the index in the defaults lists exactly them, the PIN is nowhere in the defaults or
# the device's log, and the three originals are in recently deleted. Then the PIN flag is left in the
# defaults as text and a copy no entry names is put into the folder, and the second part (TOUR's
# "-relaunch" sibling) runs after a relaunch: the vault asks for its PIN, and the unlisted copy is
# still there afterwards, only its owner's to read as every copy is. Usage: vault.sh MAKE_DEVICE APP TOUR SETTINGS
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
# Private: the folder this user's alone, and every copy in it.
[ "$(stat -c %a "$folder")" = 700 ] || fail "the vault folder is $(stat -c %a "$folder"), not 700"
for file in "$folder"/*; do
  [ "$(stat -c %a "$file")" = 600 ] || fail "$(basename "$file") is $(stat -c %a "$file"), not 600"
done
moved=$(find "$device/Photos/RecentlyDeleted" -type f | wc -l)
[ "$moved" -eq 3 ] || fail "$moved files in recently deleted; the three originals should be there"

# A damaged flag, and what a killed import leaves: a copy no entry of the index names.
python3 - "$defaults" <<'PY'
import json, sys
path = sys.argv[1]
suite = json.load(open(path))
suite["values"]["isPinSet"] = {"string": "yes"}
json.dump(suite, open(path, "w"))
PY
unlisted="$folder/0A1B2C3D-0000-4000-8000-0000000000AA.png"
cp "$(find "$folder" -maxdepth 1 -name '*.png' ! -name '*_preview.png' | head -1)" "$unlisted"
# As an earlier version left its copies: readable by every user.
chmod 644 "$unlisted"
app_run --device "$device" --script "${tour%.txt}-relaunch.txt"
[ -f "$unlisted" ] || fail "the copy no entry names was removed from the vault folder"
[ "$(stat -c %a "$unlisted")" = 600 ] || fail "a copy left readable by others is still $(stat -c %a "$unlisted") after a relaunch"
log="$device/Logs/system.log"
grep -qw '1234' "$log" && fail "the PIN is in the device's log"
echo "vault: three copies in the folder and the index, the originals in recently deleted; after a relaunch the PIN still asked for and the unlisted copy kept"
