#!/usr/bin/env bash
# The account deletion against the local backend stand-in, on a new user's phone in group b of the
# personalised onboarding (its page offers Sign in with Apple). tours/account-deletion.txt deletes the
# account: afterwards "isUserAccount" is false, the keychain holds no backend token, the last screen
# has no "Delete Account" row, and the stand-in saw one sign-out carrying the account's current tokens.
# tours/account-deletion-refused.txt meets a stand-in refusing the sign-out: the flag and the tokens
# stay, and the stand-in saw that one refused sign-out.
# Usage: account-deletion.sh MAKE_DEVICE APP TOUR SETTINGS BACKEND_SERVER
set -euo pipefail
make_device=$1 app=$2 tour=$3 server=$5
export NIMBORA_SETTINGS=$4
source "$(dirname "$0")/tour-support.sh"
scratch_folder

refused=0
[ "$(basename "$tour" .txt)" = account-deletion-refused ] && refused=1
if [ "$refused" = 1 ]; then
  start_backend_standin "$server" "$work" --refuse signout || fail "the backend stand-in did not start"
else
  start_backend_standin "$server" "$work" || fail "the backend stand-in did not start"
fi
device="$work/device"
make_first_launch_device "$device" --photos 12 --contacts 20
choose_remote_values "$device" "$(dirname "$tour")/onboarding-personalized-b.json"
app_run --device "$device" --script "$tour" >"$work/screens.txt" 2>&1 ||
  { tail -60 "$work/screens.txt" >&2; fail "the tour failed"; }

defaults="$device/Containers/App/Library/Preferences/gen.halvren.app.vevizor.json"
# The keychain's item names are in the clear, their values sealed.
items=$(jq -r '.items[].account' "$device/Keychain/keychain.sealed" | sort | tr '\n' ' ')
events=$(jq -r 'select(.call == "logEvent") | .arguments.name | select(test("account|apple"))' \
  "$device/Containers/App/Library/Services/amplitude.jsonl" | tr '\n' ' ' | sed 's/ $//')
# The launch's sign-up reached the analytics identity: the backend user's id in product analytics and
# attribution, the first launch's two events once, and the session flags of a new user.
services="$device/Containers/App/Library/Services"
user_ids=$(jq -r 'select(.call == "setUserId") | .arguments.userId' "$services/amplitude.jsonl" | sort -u | tr '\n' ' ')
customer_ids=$(jq -r 'select(.call == "setCustomerUserID") | .arguments.userID' "$services/appsFlyer.jsonl" | sort -u | tr '\n' ' ')
[ -n "$user_ids" ] && [ "$user_ids" != "null " ] || fail "no user id reached product analytics"
[ "$customer_ids" = "$user_ids" ] || fail "attribution's user ids \"$customer_ids\" are not product analytics' \"$user_ids\""
launch_events=$(jq -r 'select(.call == "logEvent") | .arguments.name | select(. == "first_launch" or . == "app_launch")' \
  "$services/amplitude.jsonl" | tr '\n' ' ')
[ "$launch_events" = "first_launch app_launch " ] || fail "the launch events were \"$launch_events\""
jq -e '.values.isFirstLaunch.bool == false and .values.isForNewUser.bool == true' "$defaults" >/dev/null ||
  fail "the first launch's flags were not stored"

if [ "$refused" = 1 ]; then
  jq -e '.values.isUserAccount.bool == true' "$defaults" >/dev/null || fail "the refused deletion dropped the account flag"
  [ "$items" = "apiJwtRefresh apiJwtToken appleIDIdentityToken " ] || fail "the keychain holds $items after a refused deletion"
  [ "$events" = "sign_with_apple_tap sign_with_apple_modal_view sign_with_apple_success delete_account_tap delete_account_modal_view confirm_account_deletion_tap" ] ||
    fail "the events were \"$events\""
else
  jq -e '.values.isUserAccount.bool == false' "$defaults" >/dev/null || fail "the account flag is still set"
  case " $items" in *" apiJwtToken "* | *" apiJwtRefresh "*) fail "the keychain still holds a backend token: $items" ;; esac
  last_screen=$(awk '/^> screen$/ { shown = "" } { shown = shown $0 "\n" } END { printf "%s", shown }' "$work/screens.txt")
  grep -q '#settingsTable' <<<"$last_screen" || fail "the last screen is not the settings list"
  if grep -q 'Delete Account' <<<"$last_screen"; then fail "the settings list still shows Delete Account"; fi
  [ "$events" = "sign_with_apple_tap sign_with_apple_modal_view sign_with_apple_success delete_account_tap delete_account_modal_view cancel_account_deletion_tap delete_account_tap delete_account_modal_view confirm_account_deletion_tap" ] ||
    fail "the events were \"$events\""
fi

python3 - "$work/backend-record.json" "$refused" <<'PY' || fail "the stand-in's record is not what the tour did"
import json, sys
record, refused = json.load(open(sys.argv[1])), sys.argv[2] == "1"
requests = record["requests"]
signins = [r for r in requests if r["path"] == "v3/signin/apple"]
assert [(r["status"], r["bearer"], r["identityToken"]) for r in signins] == [(200, "current", "valid")], signins
signouts = [r for r in requests if r["path"] == "v3/signout/apple"]
if refused:
    assert [(r["status"], r.get("refused")) for r in signouts] == [(500, True)], signouts
    assert record["accounts"]["apple"] == 1 and record["accounts"]["deleted"] == 0, record["accounts"]
else:
    assert signouts == [{"method": "POST", "path": "v3/signout/apple", "bearer": "current", "identityToken": "signed in",
                         "refreshToken": "current", "oneAccount": True, "deleted": True, "status": 200}], signouts
    assert record["accounts"]["apple"] == 0 and record["accounts"]["deleted"] == 1, record["accounts"]
PY
if [ "$refused" = 1 ]; then
  echo "account-deletion-refused: \"Something went wrong\", the account flag, its tokens and its row kept"
else
  echo "account-deletion: the account made and deleted, its flag and tokens gone, one sign-out with its tokens"
fi
