#!/usr/bin/env bash
# The merge tour on a fresh demo device, then the address book: the members of the merged group are
# gone but one contact, which holds every phone number and e-mail address they held.
# Usage: contacts-merge.sh MAKE_DEVICE APP TOUR SETTINGS
source "$(dirname "$0")/fresh-device.sh" "$@"
source "$(dirname "$0")/contacts-support.sh"
no_image_names_on_contacts_screens

# The builder is seeded: a second copy shows the book as the tour found it.
make_fresh_device "$work/before"

# Records (hex) of the group the tour merges: named "伟 王", with a phone number.
group_records() {
  sqlite3 "$1/Contacts/AddressBook.sqlite" \
    "select hex(record) from contacts where instr(record, cast('伟' as blob)) > 0 and instr(record, cast('王' as blob)) > 0"
}
# The numbers and addresses in one record, one a line.
reachable_by() {
  echo "$1" | xxd -r -p | strings -n 5 | grep -E '^[+0(][0-9 ()+-]{5,}$|^[a-z0-9.]+@example\.(com|org|net)$' || true
}

before=()
while read -r record; do
  values=$(reachable_by "$record")
  grep -qE '^[+0(]' <<<"$values" || continue
  while read -r value; do before+=("$value"); done <<<"$values"
done < <(group_records "$work/before")
[ "${#before[@]}" -ge 25 ] || fail "only ${#before[@]} numbers and addresses in the group before the merge"

holders=0
while read -r record; do
  values=$(reachable_by "$record")
  grep -qE '^[+0(]' <<<"$values" || continue
  holders=$((holders + 1))
  for value in "${before[@]}"; do
    grep -qxF "$value" <<<"$values" || fail "the merged contact lacks \"$value\""
  done
done < <(group_records "$device")
[ "$holders" -eq 1 ] || fail "$holders contacts of the group's name with a number after the merge instead of one"
count=$(sqlite3 "$device/Contacts/AddressBook.sqlite" "select count(*) from contacts")
[ "$count" -eq 321 ] || fail "$count contacts after merging 25 into one"
echo "contacts-merge: 25 contacts merged into one holding their ${#before[@]} numbers and addresses"
