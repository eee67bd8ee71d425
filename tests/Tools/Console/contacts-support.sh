# Sourced by the contacts tours' scripts, after fresh-device.sh.

# Fails when a contacts screen of $work/screens.txt reads an image out by its name (a check box, a
# chevron, an icon or a picture that a phone reads as what it does, or not at all).
no_image_names_on_contacts_screens() {
  local lines
  lines=$(awk '
    /^ *[A-Za-z]+(Controller|ViewController)( |$)/ {
      screen = $1
      contacts = screen ~ /^(NewOrganizeContacts|DuplicateContacts|NewMergeContacts|MergeContactsPreview|NewIncompleteContacts|AllContacts|ContactsBackup|AllBackupedContactsPreview|Contact)(View)?Controller$/
    }
    contacts && /"(image|symbol) \\"/ { print screen ": " $0 }
  ' "$work/screens.txt" | sort -u)
  [ -z "$lines" ] || fail "contacts screens read images out by their names:
$lines"
}
