#!/usr/bin/env bash
# The survey after a deletion on a fresh small demo device: the question's flag and the last answer
# stored, the events in order with their parameters, the chosen answer nowhere but in them.
# Usage: survey.sh MAKE_DEVICE APP TOUR SETTINGS
source "$(dirname "$0")/fresh-device.sh" "$@" --photos 30 --seed 3

defaults="$device/Containers/App/Library/Preferences/gen.halvren.app.vevizor.json"
jq -e '.values.isLikeDislikeSurveyViewShown.bool == true' "$defaults" >/dev/null || fail "the question's flag is not set"
jq -e '.values.isUserEnjoyVezozAdurudir.bool == false' "$defaults" >/dev/null || fail "the dislike is not stored"

services="$device/Containers/App/Library/Services"
logged=$(jq -c 'select(.call == "logEvent") | .arguments | select(.name | test("nps|survey")) | [.name, .eventProperties]' \
  "$services/amplitude.jsonl")
expected='["clean_photos_nps_screen_view",{}]
["survey_modal_answer_tap",{"answer":"dislike","screen_name":"clean_photos_nps_screen"}]
["survey_modal_submit_tap",{"answer_option":"hardly_found_what_i_need","screen_name":"clean_photos_nps_screen"}]
["survey_modal_success_tap",{"screen_name":"clean_photos_nps_screen"}]'
[ "$logged" = "$expected" ] || fail "the survey logged
$logged"

# The answer leaves the app only as the submit event, the same one to each analytics service.
only_in_events "$device" hardly_found_what_i_need survey_modal_submit_tap ||
  fail "the survey's answer is stored or sent beside its event"
echo "survey: asked once, dislike stored, four events in order, the answer only in its event"
