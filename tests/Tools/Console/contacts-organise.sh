#!/usr/bin/env bash
# The organise-contacts tour on a fresh demo device, then what the device holds: the deleted contact
# gone from the address book, the others kept, and one backup of what was left.
# Usage: contacts-organise.sh MAKE_DEVICE APP TOUR SETTINGS
source "$(dirname "$0")/fresh-device.sh" "$@"
source "$(dirname "$0")/contacts-support.sh"
no_image_names_on_contacts_screens
backups_read_by_date_time_and_count 344

command -v sqlite3 >/dev/null || fail "the sqlite3 program is missing (scripts/bootstrap installs it)"
book="$device/Contacts/AddressBook.sqlite"
left=$(sqlite3 "$book" "SELECT count(*) FROM contacts")
[ "$left" -eq 344 ] || fail "$left contacts left instead of 344"
deleted=$(sqlite3 "$book" "SELECT count(*) FROM contacts WHERE instr(record, CAST('(0171) 700 0003' AS BLOB)) > 0")
[ "$deleted" -eq 0 ] || fail "the deleted contact is still in the address book"
kept=$(sqlite3 "$book" "SELECT count(*) FROM contacts WHERE instr(record, CAST('(0171) 700 0023' AS BLOB)) > 0")
[ "$kept" -eq 1 ] || fail "the next nameless contact went too"
backups="$device/Containers/App/Documents/ContactsBackups"
name=$(basename "$(find "$backups" -type f)")
[[ "$name" =~ \\344$ ]] || fail "backup named \"$name\""
echo "contacts-organise: one contact deleted, a backup of 344"
