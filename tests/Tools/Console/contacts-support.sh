# Sourced by the contacts tours' scripts, after fresh-device.sh.

# Fails when a contacts screen of $tour_output reads an image out by its name (a check box, a
# chevron, an icon or a picture that a phone reads as what it does, or not at all).
no_image_names_on_contacts_screens() {
  local lines
  lines=$(awk '
    /^ *[A-Za-z]+(Controller|ViewController)( |$)/ {
      screen = $1
      contacts = screen ~ /^(NewOrganizeContacts|DuplicateContacts|NewMergeContacts|MergeContactsPreview|NewIncompleteContacts|AllContacts|ContactsBackup|AllBackupedContactsPreview|Contact)(View)?Controller$/
    }
    contacts && /"(image|symbol) \\"/ { print screen ": " $0 }
  ' "$tour_output" | sort -u)
  [ -z "$lines" ] || fail "contacts screens read images out by their names:
$lines"
}

# Fails unless the backups list read its row out as a person says it (date, time, number of
# contacts) and no screen read a backup out by its file name ("2026-12-17 21:09:14 +0000\345").
backups_read_by_date_time_and_count() {
  local count=$1 raw
  grep -Eq "ContactsBackupCell label=\"[0-9]{1,2} [A-Z][a-z]+ [0-9]{4}, [0-9]{2}:[0-9]{2}, $count Contacts\"" "$tour_output" ||
    fail "no backup row read out as its date, time and \"$count Contacts\""
  raw=$(grep -E '[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} [+-][0-9]{4}' "$tour_output" | sort -u | head -3 || true)
  [ -z "$raw" ] || fail "a backup read out by its file name:
$raw"
}
