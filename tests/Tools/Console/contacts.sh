#!/usr/bin/env bash
# The contacts tour on a fresh demo device, then what the device holds: one backup file, named with
# the UTC date and the number of contacts, that reads as an archive.
# Usage: contacts.sh MAKE_DEVICE APP TOUR SETTINGS
source "$(dirname "$0")/fresh-device.sh" "$@"

backups="$device/Containers/App/Documents/ContactsBackups"
count=$(find "$backups" -type f | wc -l)
[ "$count" -eq 1 ] || fail "$count backup files instead of one"
name=$(basename "$(find "$backups" -type f)")
[[ "$name" =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}\ [0-9]{2}:[0-9]{2}:[0-9]{2}\ \+0000\\345$ ]] || fail "backup named \"$name\""
[ "$(head -c 4 "$backups/$name")" = "NMKA" ] || fail "the backup is no keyed archive"
echo "contacts: one backup of 345 contacts"
