#!/usr/bin/env bash
# The contacts tour on a fresh demo device, then what the device holds: one backup file, named with
# the UTC date and the number of contacts, that reads as an archive.
# Usage: contacts.sh MAKE_DEVICE APP TOUR SETTINGS
source "$(dirname "$0")/fresh-device.sh" "$@"
source "$(dirname "$0")/contacts-support.sh"
no_image_names_on_contacts_screens

backups="$device/Containers/App/Documents/ContactsBackups"
count=$(find "$backups" -type f | wc -l)
[ "$count" -eq 1 ] || fail "$count backup files instead of one"
name=$(basename "$(find "$backups" -type f)")
[[ "$name" =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}\ [0-9]{2}:[0-9]{2}:[0-9]{2}\ \+0000\\345$ ]] || fail "backup named \"$name\""
[ "$(head -c 4 "$backups/$name")" = "NMKA" ] || fail "the backup is no keyed archive"

# Another hand's files beside it, then the second launch: a FIFO (a read of it would wait for a writer
# for good), a link to another phone's backup outside the device, and a copy named as if it held 999.
fifo="$backups/2020-01-01 00:00:00 +0000\\5" link="$backups/2020-01-02 00:00:00 +0000\\777"
copy="$backups/2020-01-03 00:00:00 +0000\\999"
cp "$backups/$name" "$work/other-phone-backup"
mkfifo "$fifo"
ln -s "$work/other-phone-backup" "$link"
cp "$backups/$name" "$copy"
app_run --device "$device" --script "${tour%.txt}-planted.txt" >"$work/screens.txt" 2>&1 ||
  { tail -60 "$work/screens.txt" >&2; fail "the second launch failed"; }
! grep -qE '"(5|777|999) Contacts"' "$work/screens.txt" || fail "a row was counted by its name, or the FIFO or the link was listed"
[ -p "$fifo" ] && [ -L "$link" ] && [ -f "$copy" ] || fail "the files put beside the backup were changed"
echo "contacts: one backup of 345 contacts; beside it, only the copy listed, as 345"
