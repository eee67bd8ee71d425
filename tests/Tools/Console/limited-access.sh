#!/usr/bin/env bash
# Limited access end to end on a fresh demo device as scripts/run makes it: the tour picks two photos
# in the device's selection; the device keeps that answer, and a second launch sees the same two
# photos without asking again.
# Usage: limited-access.sh MAKE_DEVICE APP TOUR SETTINGS
source "$(dirname "$0")/fresh-device.sh" "$@"

grep -q '"answer":{"identifiers":\["[^"]*","[^"]*"\],"value":"select"}' "$device/prompts.jsonl" ||
  fail "the device recorded no selection of two photos"
again="$work/again.txt"
printf 'wait 5\nexpect "2 photos"\nexpect "0 videos"\n' > "$again"
app_run --device "$device" --script "$again" > "$work/again.out" ||
  fail "the second launch did not see the two chosen photos: $(tail -5 "$work/again.out")"
# A prompt is a line when shown and another when answered.
asked=$(grep '"kind":"photoAuthorization"' "$device/prompts.jsonl" | grep -vc '"answer"')
[ "$asked" -eq 1 ] || fail "photo access was asked $asked times"
echo "limited access: two photos chosen, kept across launches"
