#!/usr/bin/env bash
# The swipe rating on a fresh small demo device: the flag set, the rating and comment events in order,
# the comment nowhere but in its event, and after a relaunch no sheet on the home screen.
# Usage: swipe-rating.sh MAKE_DEVICE APP TOUR SETTINGS
source "$(dirname "$0")/fresh-device.sh" "$@" --photos 30 --seed 3

defaults="$device/Containers/App/Library/Preferences/gen.halvren.app.vevizor.json"
jq -e '.values.isSwipeRatingModalShown.bool == true' "$defaults" >/dev/null || fail "the rating's flag is not set"

services="$device/Containers/App/Library/Services"
logged=$(jq -c 'select(.call == "logEvent") | .arguments | select(.name | test("swipe_nps")) | [.name, .eventProperties]' \
  "$services/amplitude.jsonl")
expected='["swipe_nps_modal_view",{"screen_name":"swipe_nps_modal"}]
["swipe_nps_rating_tap",{"rating":4,"screen_name":"swipe_nps_modal"}]
["swipe_nps_rating_tap",{"rating":2,"screen_name":"swipe_nps_modal"}]
["swipe_nps_submit_tap",{"rating":2,"screen_name":"swipe_nps_modal"}]
["swipe_nps_detail_answer_modal_view",{"screen_name":"swipe_nps_detail_answer_modal"}]
["swipe_nps_detail_answer_submit_tap",{"answer":"Keeping a photo takes too many swipes, dont you think","screen_name":"swipe_nps_detail_answer_modal"}]'
[ "$logged" = "$expected" ] || fail "the rating logged
$logged"
only_in_events "$device" "Keeping a photo takes too many swipes, dont you think" swipe_nps_detail_answer_submit_tap ||
  fail "the comment is stored or sent beside its event"

# Offered once: the next launch's home screen asks nothing.
relaunch_shows "$device" 'wait 5\ntap #extraTools\nwait 1\ntap #mainScreen\nwait 1\nscreen\n' '#similarPhotos' \
  'SwipeRatingNumbersView' "the rating"
echo "swipe rating: offered once, 2 and its comment logged in order, the comment only in its event"
