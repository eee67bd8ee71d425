#!/usr/bin/env bash
# A vault photo saved back to the library from the share sheet, on a fresh demo device. Afterwards the
# vault still holds its copy, the original is in recently deleted, and the library holds a new
# photo of the copy's bytes, outside recently deleted. Usage: vault-export.sh MAKE_DEVICE APP TOUR SETTINGS
source "$(dirname "$0")/fresh-device.sh" "$@"

folder="$device/Containers/Group/group.gen.halvren.app.vevizor/secretStorage"
copy=$(find "$folder" -maxdepth 1 -name '*.png' ! -name '*_preview.png' | head -1)
[ -n "$copy" ] || fail "the vault holds no photo"
[ "$(find "$device/Photos/RecentlyDeleted" -type f | wc -l)" -eq 1 ] || fail "the original is not in recently deleted"
saved=""
while IFS= read -r file; do
  cmp -s "$file" "$copy" && saved=$file
done < <(find "$device/Photos" -type f ! -path "$device/Photos/RecentlyDeleted/*")
[ -n "$saved" ] || fail "no photo in the library has the vault copy's bytes"
echo "vault export: the photo is back in the library ($(basename "$saved")), its copy still in the vault"
