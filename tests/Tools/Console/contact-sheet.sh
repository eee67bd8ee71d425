#!/usr/bin/env bash
# The contact sheet's walk on a fresh demo device with the e-mail tab shown (against the local Gmail
# stand-in), then the first-launch walks, then every screenshot the walks name checked as written and
# laid out by the sheet tool.
# The sheet goes to $CONTACT_SHEET_OUT when set (scripts/contact-sheet), else beside the pictures;
# $CONTACT_SHEET_SCREENS, when set, gets a copy of every single picture.
# The charging animations' screens need the local animation storage: ANIMATION_SERVER, when given.
# The account walk needs the local backend: BACKEND_SERVER, when given. The screens no road reaches
# are drawn by the test program PICTURES_TEST, when given.
# Usage: contact-sheet.sh MAKE_DEVICE APP TOUR SETTINGS SERVER SHEET_TOOL [ANIMATION_SERVER [BACKEND_SERVER [PICTURES_TEST]]]
set -euo pipefail
make_device=$1 app=$2 tour=$3 settings=$4 server=$5 sheet_tool=$6 animation_server=${7:-}
backend_server=${8:-} pictures_test=${9:-}
source "$(dirname "$0")/tour-support.sh"
scratch_folder

export NIMBORA_SETTINGS="$settings"
# The first listing is refused, so the e-mail walk shows the failed scan before the senders.
start_gmail_standin "$server" "$work" 300 30 --refuse list:500 || fail "the Gmail stand-in did not start"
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
# group of a remote test shows) and the phone's settings its "# device settings: FILE" line names (a
# part of device.json, as the tours' own: no network); a walk with a "# first launch" line gets a new
# user's phone instead (what only the launch that completes the onboarding offers, or the first
# launch itself). Their screenshots take the numbers 100 to 249.
for walk in "$(dirname "$tour")"/contact-sheet-more-*.txt; do
  [ -f "$walk" ] || continue
  more="$work/$(basename "$walk" .txt)"
  if grep -q '^# first launch$' "$walk"; then
    make_first_launch_device "$more"
  else
    make_fresh_device "$more"
  fi
  patch=$(sed -n 's/^# remote values: \(.*\)$/\1/p' "$walk" | head -1)
  if [ -n "$patch" ]; then
    [ -f "$(dirname "$walk")/$patch" ] || fail "$(basename "$walk") names remote values that are not there: $patch"
    choose_remote_values "$more" "$(dirname "$walk")/$patch"
  fi
  settings_patch=$(sed -n 's/^# device settings: \(.*\)$/\1/p' "$walk" | head -1)
  if [ -n "$settings_patch" ]; then
    [ -f "$(dirname "$walk")/$settings_patch" ] ||
      fail "$(basename "$walk") names device settings that are not there: $settings_patch"
    merge_device_settings "$more" "$(dirname "$walk")/$settings_patch" || fail "$(basename "$walk"): $settings_patch did not merge"
  fi
  (cd "$work/screens" && app_run --device "$more" --script "$walk") >> "$work/screens.txt" ||
    { tail -60 "$work/screens.txt" >&2; fail "the walk $(basename "$walk") failed"; }
  walks+=("$walk")
done

named=$(for walk in "${walks[@]}"; do sed -n 's/^screenshot \([^ ]*\.png\)$/\1/p' "$walk"; done)
[ -n "$named" ] || fail "the tour takes no screenshot"

# Then the screens no road reaches, by design: the about page (no settings section lists its row) and
# the rate-us card (the step that would show it never runs), and the compressing screen (a short
# video's copy is written before a screenshot can catch it). PICTURES_TEST builds each as its presenter
# would, on a phone's screen with the app's bundle and theme, and draws it as `screenshot` does, into
# the same folder (pictures 250 to 259).
if [ -n "$pictures_test" ]; then
  NIMBORA_PICTURES_DIR="$work/screens" "$pictures_test" --gtest_brief=1 >"$work/pictures.txt" 2>&1 ||
    { tail -40 "$work/pictures.txt" >&2; fail "the screens no road reaches were not drawn"; }
  unreached=$(cd "$work/screens" && find . -maxdepth 1 -name '25[0-9]-*.png' -printf '%f\n' | sort)
  grep -q -- '-about-' <<<"$unreached" && grep -q -- '-rate-us-' <<<"$unreached" ||
    fail "the about page and the rate-us card are not both drawn: $unreached"
  named=$(printf '%s\n%s\n' "$named" "$unreached")
fi
for file in $named; do
  [ -s "$work/screens/$file" ] || fail "no screenshot $file"
done
written=$(find "$work/screens" -name '*.png' | wc -l)
[ "$written" = "$(echo "$named" | wc -l)" ] || fail "$written pictures for $(echo "$named" | wc -l) screenshots"
out=${CONTACT_SHEET_OUT:-$work/contact-sheet.png}
"$sheet_tool" "$out" "$work/screens" || fail "the sheet was not laid out"
[ -s "$out" ] || fail "no sheet in $out"
# The single pictures, full size, where $CONTACT_SHEET_SCREENS names a folder (to look at one closely).
if [ -n "${CONTACT_SHEET_SCREENS:-}" ]; then
  mkdir -p "$CONTACT_SHEET_SCREENS" && cp "$work"/screens/*.png "$CONTACT_SHEET_SCREENS"/
fi
