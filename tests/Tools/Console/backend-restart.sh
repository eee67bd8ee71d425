#!/usr/bin/env bash
# The backend's accounts outlive its restart: tours/backend-restart.txt makes an account by Sign in
# with Apple against the local backend stand-in, which keeps its state in a file; the stand-in is
# stopped and started again on that file, and tours/backend-restart-relaunch.txt, at the next launch
# of the app, deletes the account. The second stand-in saw the launch's refresh accepted and one
# sign-out carrying the account's current tokens; afterwards the account flag and its tokens are gone.
# Usage: backend-restart.sh MAKE_DEVICE APP TOUR SETTINGS BACKEND_SERVER
set -euo pipefail
make_device=$1 app=$2 tour=$3 server=$5
export NIMBORA_SETTINGS=$4
source "$(dirname "$0")/tour-support.sh"
scratch_folder

state="$work/backend-state.json"
start_backend_standin "$server" "$work" --state "$state" || fail "the backend stand-in did not start"
device="$work/device"
make_first_launch_device "$device" --photos 12 --contacts 20
choose_remote_values "$device" "$(dirname "$tour")/onboarding-personalized-b.json"
app_run --device "$device" --script "$tour" >"$work/screens.txt" 2>&1 ||
  { tail -60 "$work/screens.txt" >&2; fail "the tour failed"; }
[ -s "$state" ] || fail "the stand-in kept no state"

kill "$backend_pid"
wait "$backend_pid" 2>/dev/null || true
rm -f "$work/backend-port"
start_backend_standin "$server" "$work" --state "$state" || fail "the backend stand-in did not start again"
app_run --device "$device" --script "${tour%.txt}-relaunch.txt" >"$work/relaunch.txt" 2>&1 ||
  { tail -60 "$work/relaunch.txt" >&2; fail "the relaunch failed"; }

defaults="$device/Containers/App/Library/Preferences/gen.halvren.app.vevizor.json"
jq -e '.values.isUserAccount.bool == false' "$defaults" >/dev/null || fail "the account flag is still set"
items=$(jq -r '.items[].account' "$device/Keychain/keychain.sealed" | sort | tr '\n' ' ')
case " $items" in *" apiJwtToken "* | *" apiJwtRefresh "*) fail "the keychain still holds a backend token: $items" ;; esac
python3 - "$work/backend-record.json" <<'PY' || fail "the restarted stand-in's record is not what the relaunch did"
import json, sys
requests = json.load(open(sys.argv[1]))["requests"]
refreshes = [(r["status"], r["refreshToken"]) for r in requests if r["path"] in ("v3/refresh", "v1/refresh")]
assert refreshes and refreshes[0] == (200, "current"), refreshes
assert not [r for r in requests if r["path"] in ("v3/signup", "v3/signin/apple")], "the relaunch signed up or in anew"
signouts = [(r["status"], r["bearer"], r["refreshToken"], r["oneAccount"]) for r in requests if r["path"] == "v3/signout/apple"]
assert signouts == [(200, "current", "current", True)], signouts
PY
echo "backend-restart: the account outlived the backend's restart, its session refreshed and the account deleted"
