#!/usr/bin/env bash
# The contact sheet's walk on a fresh demo device with the e-mail tab shown (against the local Gmail
# stand-in), then the first-launch walks, then every screenshot the walks name checked as written and
# laid out by the sheet tool.
# The sheet goes to $CONTACT_SHEET_OUT when set (scripts/contact-sheet), else beside the pictures.
# The charging animations' screens need the local animation storage: ANIMATION_SERVER, when given.
# Usage: contact-sheet.sh MAKE_DEVICE APP TOUR SETTINGS SERVER SHEET_TOOL [ANIMATION_SERVER]
# The account walk needs the local backend: BACKEND_SERVER, an eighth argument, when given.
set -euo pipefail
make_device=$1 app=$2 tour=$3 settings=$4 server=$5 sheet_tool=$6 animation_server=${7:-}
backend_server=${8:-}
source "$(dirname "$0")/tour-support.sh"
scratch_folder

export NIMBORA_SETTINGS="$settings"
start_gmail_standin "$server" "$work" 300 30 || fail "the Gmail stand-in did not start"
if [ -n "$animation_server" ]; then
  start_animation_storage "$animation_server" "$work" || fail "the animation storage did not start"
fi
if [ -n "$backend_server" ]; then
  start_backend_standin "$backend_server" "$work" || fail "the backend stand-in did not start"
fi
device="$work/device"
make_fresh_device "$device"
offer_email_tab "$device"
# The tour names its screenshots relative to where it runs.
mkdir "$work/screens"
(cd "$work/screens" && app_run --device "$device" --script "$tour") > "$work/screens.txt" ||
  { tail -60 "$work/screens.txt" >&2; fail "the tour failed"; }

# Then each first-launch walk, tours/contact-sheet-onboarding-*.txt, on a new user's phone of its own
# whose remote configuration comes from the device patch its "# remote values: FILE" line names
# (beside the walk): its screenshots go to the same folder and are laid out by their numbers (300 and
# up, after every other screen).
walks=("$tour")
for walk in "$(dirname "$tour")"/contact-sheet-onboarding-*.txt; do
  [ -f "$walk" ] || continue
  patch=$(sed -n 's/^# remote values: \(.*\)$/\1/p' "$walk" | head -1)
  [ -n "$patch" ] && [ -f "$(dirname "$walk")/$patch" ] || fail "$(basename "$walk") names no remote values"
  first="$work/$(basename "$walk" .txt)"
  make_first_launch_device "$first" --photos 12 --contacts 20
  choose_remote_values "$first" "$(dirname "$walk")/$patch"
  (cd "$work/screens" && app_run --device "$first" --script "$walk") >> "$work/screens.txt" ||
    { tail -60 "$work/screens.txt" >&2; fail "the walk $(basename "$walk") failed"; }
  walks+=("$walk")
done

# Then each further walk, tours/contact-sheet-more-*.txt, on a returning user's phone of its own, with
# the device patch its "# remote values: FILE" line names when it has one (a prompt that only one
# group of a remote test shows). Their screenshots take the numbers 100 to 299.
for walk in "$(dirname "$tour")"/contact-sheet-more-*.txt; do
  [ -f "$walk" ] || continue
  more="$work/$(basename "$walk" .txt)"
  make_fresh_device "$more"
  # A walk marked "# first launch" (an account is made in the onboarding) gets a new user's phone.
  if grep -q '^# first launch$' "$walk"; then rm -rf "$more" && make_first_launch_device "$more"; fi
  patch=$(sed -n 's/^# remote values: \(.*\)$/\1/p' "$walk" | head -1)
  if [ -n "$patch" ]; then
    [ -f "$(dirname "$walk")/$patch" ] || fail "$(basename "$walk") names remote values that are not there: $patch"
    choose_remote_values "$more" "$(dirname "$walk")/$patch"
  fi
  (cd "$work/screens" && app_run --device "$more" --script "$walk") >> "$work/screens.txt" ||
    { tail -60 "$work/screens.txt" >&2; fail "the walk $(basename "$walk") failed"; }
  walks+=("$walk")
done

named=$(for walk in "${walks[@]}"; do sed -n 's/^screenshot \([^ ]*\.png\)$/\1/p' "$walk"; done)
[ -n "$named" ] || fail "the tour takes no screenshot"
for file in $named; do
  [ -s "$work/screens/$file" ] || fail "no screenshot $file"
done
written=$(find "$work/screens" -name '*.png' | wc -l)
[ "$written" = "$(echo "$named" | wc -l)" ] || fail "$written pictures for $(echo "$named" | wc -l) screenshots"
out=${CONTACT_SHEET_OUT:-$work/contact-sheet.png}
"$sheet_tool" "$out" "$work/screens" || fail "the sheet was not laid out"
[ -s "$out" ] || fail "no sheet in $out"
