#!/usr/bin/env bash
# The settings tab end to end on a fresh demo device. Afterwards: each promoted app's click was
# recorded and its store page loaded, the rating prompt was asked for once and its sheet given four stars, the legal pages and the
# support mail went where they should, every row logged its event, no PIN is set (it was set, changed
# and switched off again) and no PIN is in the defaults in clear, the Google account was signed out.
# Get on Verbalo's page installed it on the phone.
# Usage: settings.sh MAKE_DEVICE APP TOUR SETTINGS
source "$(dirname "$0")/fresh-device.sh" "$@"

defaults="$device/Containers/App/Library/Preferences/gen.halvren.app.vevizor.json"
services="$device/Containers/App/Library/Services"
calls() { jq -c "select(.call == \"$2\") | .arguments" "$services/$1.jsonl"; }
events() { jq -c "select(.call == \"logEvent\" and .arguments.name == \"$1\") | .arguments.eventProperties" "$services/amplitude.jsonl"; }
joined() { paste -sd' ' -; }

# The three rows, then Verbalo again from the header's sheet.
apps="1000000002 1000000004 1000000003 1000000003"
clicks=$(calls appsFlyer logCrossPromotionClick | jq -r 'select(.campaign == "Vevizor_Nimbora") | .appID' | joined)
[ "$clicks" = "$apps" ] || fail "cross-promotion clicks for '$clicks', '$apps' expected"
pages=$(calls storeProductPage loadProduct | jq -r .parameters.id | joined)
[ "$pages" = "$apps" ] || fail "store pages loaded for '$pages', '$apps' expected"
[ "$(calls storeProductPage get | jq -r .product | joined)" = 1000000003 ] || fail "Get was not tapped once, on Verbalo's page"
[ "$(jq -r '.storeProducts["1000000003"].installed' "$device/device.json")" = true ] || fail "Get did not install Verbalo"
[ "$(jq -r '.storeProducts["1000000002"].installed // false' "$device/device.json")" = false ] || fail "an app not got is installed"
[ "$(events app_tap | jq -r .app_name | joined)" = "corvel quillet verbalo verbalo" ] || fail "the app taps were not logged by app"
[ "$(events more_apps_tap | jq -r .screen_name)" = settings_screen ] || fail "the sheet was not logged as opened from settings"
[ "$(events more_apps_close_tap | jq -r .screen_name)" = settings_screen ] || fail "the sheet's close was not logged"
grep -q '"isMoreAppsButtonPressed": *{"bool": *true}' "$defaults" || fail "the More Apps badge is not marked as seen"

[ "$(calls storeReview requestReview | wc -l)" = 1 ] || fail "Rate Us did not ask for the rating prompt once"
[ "$(jq -c 'select(.kind == "storeReview") | .answer' "$device/prompts.jsonl" | tail -n 1)" = '{"stars":4,"value":"submit"}' ] ||
  fail "the rating sheet was not answered with four stars"
[ "$(events rate_app_tap | wc -l)" = 1 ] || fail "Rate Us was not logged"

opened=$(calls webPage open | jq -r .url | joined)
[ "$opened" = "https://halvren.example/vevizor/tos.html https://halvren.example/vevizor/billing.html https://halvren.example/vevizor/privacy.html" ] ||
  fail "the legal pages opened were '$opened'"
[ "$(calls mailComposer compose | jq -c '[.to, .subject, .body]')" = '[["support@vevizor.example"],"Vevizor Nimbora Support",""]' ] ||
  fail "the support mail was not addressed to support without a body"

for name in set_pin_screen_view change_pin_screen_view switch_off_pin_screen_view; do
  [ "$(events "$name" | wc -l)" = 1 ] || fail "$name was not logged once"
done
[ "$(events set_pin_success | wc -l)" = 2 ] || fail "setting and changing the PIN were not both logged as a success"
grep -q '"isPinSet": *{"bool": *true}' "$defaults" && fail "a PIN is still set after the switch was turned off"
grep -qE '"(1357|2468)"' "$defaults" && fail "a PIN is in the defaults in clear"

[ "$(events email_log_in_tap | jq -r .user_status)" = settings_screen ] || fail "the log-in row was not logged"
[ "$(events email_log_out_tap | jq -r .user_status)" = settings_screen ] || fail "the log-out row was not logged"
# The launch clears an earlier sign-in; the log-out row ends the one made on the e-mail tab.
[ "$(jq -r .call "$services/googleSignIn.jsonl" | grep -A9 '^signIn$' | grep -c '^signOut$')" = 1 ] ||
  fail "the Google account was not signed out after the sign-in"
echo "settings: four store pages, the rating prompt, the legal pages and the mail; the PIN set, changed and off; signed out of Google"
