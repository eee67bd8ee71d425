#!/usr/bin/env bash
# make-device's vCard import, as a person meets it: files of which no card reads stop it with a word
# and build nothing; a phone's export with a byte-order mark, a 4.0 card and a broken line imports
# the cards that read and names the others by line. Then the tour on that device merges the two
# entries of one person, and the address book keeps both of their numbers.
# Usage: contacts-vcf.sh MAKE_DEVICE APP TOUR SETTINGS
set -euo pipefail
make_device=$1 app=$2 tour=$3
export NIMBORA_SETTINGS=$4
export_file="$(dirname "$0")/contacts-export.vcf"
work=$(mktemp -d "${TMPDIR:-/tmp}/nimbora-tour-XXXXXX")
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/tour-support.sh"
fail() {
  echo "contacts-vcf: $*" >&2
  exit 1
}

# Files of which nothing reads: exit 1, a word naming the fault, and no device made.
: >"$work/empty.vcf"
head -c 256 "$make_device" >"$work/binary.vcf"
printf 'BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Bo Kim\r\nEND:VCARD\r\n' >"$work/modern.vcf"
for row in "empty.vcf|is empty" "binary.vcf|holds no vCard" "modern.vcf|modern.vcf:1: the card at line 1 (\"Bo Kim\"): vCard 4.0 is not read"; do
  file=${row%%|*} words=${row#*|}
  status=0
  "$make_device" "$work/refused-$file" --photos 4 --contacts 0 --vcf "$work/$file" >"$work/out" 2>"$work/err" || status=$?
  [ "$status" -eq 1 ] || fail "$file: exit $status instead of 1"
  grep -qF "$words" "$work/err" || fail "$file: no \"$words\" in: $(cat "$work/err")"
  [ ! -e "$work/refused-$file" ] || fail "$file: a device was made from a file that does not read"
done

# The export: three cards read, the 4.0 one and the broken one named by their lines.
device="$work/device"
"$make_device" "$device" --photos 4 --contacts 0 --vcf "$export_file" >"$work/out" 2>"$work/err" ||
  fail "the export was refused: $(cat "$work/err")"
grep -q '^address book: imported 3 cards, left out 2' "$work/out" || fail "report: $(cat "$work/out")"
grep -qF 'contacts-export.vcf:7: the card at line 7 ("Bo Kim"): vCard 4.0 is not read' "$work/err" ||
  fail "the 4.0 card was not named: $(cat "$work/err")"
grep -qF 'contacts-export.vcf:20: the card at line 17 ("Cy Broken"): a content line has no value' "$work/err" ||
  fail "the broken line was not named: $(cat "$work/err")"

mark_onboarding_shown "$device"
app_run --device "$device" --script "$tour"

count=$(sqlite3 "$device/Contacts/AddressBook.sqlite" "select count(*) from contacts")
[ "$count" -eq 2 ] || fail "$count contacts after the merge instead of 2"
merged=$(sqlite3 "$device/Contacts/AddressBook.sqlite" \
  "select hex(record) from contacts where instr(record, cast('dora@example.org' as blob)) > 0" | xxd -r -p | strings -n 5)
for value in "+1 202 555 0133" "+1 202 555 0133 ext. 5" "dora@example.org"; do
  grep -qxF "$value" <<<"$merged" || fail "the merged contact lacks \"$value\""
done
echo "contacts-vcf: 3 of 5 cards imported, 2 named by line; the merge kept both numbers"
