#!/usr/bin/env bash
# The rating prompts after a cleaning, one group of the rating test per tour: a fresh small demo
# device whose remote values come from the patch beside the tour (tours/<tour>.json, none for the
# default group), every request the app sends caught by a local recorder, the tour, then what the
# device holds: the one-time flags in the user defaults, the rating events in the analytics log, the
# store's review page opened or not (the device's log), and every text the tour typed kept on the
# device: only the send event of the review form carries it, no request and no other file.
# Usage: feedback.sh MAKE_DEVICE APP TOUR SETTINGS
set -euo pipefail
make_device=$1 app=$2 tour=$3
export NIMBORA_SETTINGS=$4
source "$(dirname "$0")/tour-support.sh"
scratch_folder

# A recorder on 127.0.0.1 in place of every service the settings name: each request, body included,
# one JSON object a line in $work/requests.jsonl; it answers 404 to all.
python3 - "$work/recorder-port" "$work/requests.jsonl" <<'PY' &
import http.server, json, os, sys
port_file, record = sys.argv[1], sys.argv[2]
class Recorder(http.server.BaseHTTPRequestHandler):
    def answer(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length).decode("utf-8", "replace") if length else ""
        with open(record, "a") as out:
            out.write(json.dumps({"method": self.command, "path": self.path, "headers": dict(self.headers), "body": body}) + "\n")
        self.send_response(404)
        self.send_header("Content-Length", "0")
        self.end_headers()
    do_GET = do_POST = do_PUT = do_PATCH = do_DELETE = answer
    def log_message(self, *arguments):
        pass
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Recorder)
with open(port_file + ".partial", "w") as out:
    out.write(str(server.server_address[1]))
os.rename(port_file + ".partial", port_file)
server.serve_forever()
PY
recorder_pid=$!
trap 'kill "$recorder_pid" 2>/dev/null || true; wait "$recorder_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
await_port_file "$work/recorder-port" "$recorder_pid" || fail "the request recorder did not start"
recorder="http://127.0.0.1:$(cat "$work/recorder-port")"
jq --arg base "$recorder" '.backendBaseURL = $base | .gmailUsersBaseURL = $base + "/gmail/v1/users"
  | .googleAPIsRootURL = $base | .productAnalyticsServerURL = $base' "$NIMBORA_SETTINGS" >"$work/settings.json"
export NIMBORA_SETTINGS="$work/settings.json"

device="$work/device"
make_fresh_device "$device" --photos 30 --seed 3
patch="${tour%.txt}.json"
[ -f "$patch" ] && choose_remote_values "$device" "$patch"
app_run --device "$device" --script "$tour" >"$work/run.txt" 2>&1 || { tail -60 "$work/run.txt" >&2; fail "the tour failed"; }

group=$(jq -r '.remoteConfig.values.new_feedback_2_4_3 // "none"' "$device/device.json")
defaults="$device/Containers/App/Library/Preferences/gen.halvren.app.vevizor.json"
services="$device/Containers/App/Library/Services"
flag() { jq -r --arg key "$1" '.values[$key].bool // false' "$defaults"; }
[ "$(flag isLikeDislikeSurveyViewShown)" = true ] || fail "the first deletion's question was not recorded as shown"
[ "$(flag isUserEnjoyVezozAdurudir)" = true ] || fail "the like was not kept"
[ "$(flag isPositiveReviewShown)" = true ] || fail "the rating prompt was not recorded as shown"
[ "$(flag isFakeRateUsModalShown)" = false ] || fail "the rate-us card, which no flow shows, was recorded as answered"

# The rating's events, in order, from the first deletion's question on.
logged=$(jq -r 'select(.call == "logEvent") | .arguments.name
  | select(test("^(new_feedback|positive_feedback|custom_write_review|app_store_write_review|write_review)"))' \
  "$services/amplitude.jsonl" | tr '\n' ' ' | sed 's/ $//')
event() { jq -c --arg name "$1" 'select(.call == "logEvent" and .arguments.name == $name) | .arguments.eventProperties' "$services/amplitude.jsonl"; }
store=$(jq -r '"https://" + .storeWebHost + "/app/id" + .appStoreIdentifier + "?action=write-review"' "$NIMBORA_SETTINGS")
opened=$(grep -cF "Application: opened $store" "$device/Logs/system.log" || true)
case "$group" in
  b)
    expected="new_feedback_modal_view new_feedback_write_review_tap custom_write_review_screen_view write_review_star_tap write_review_title_tap write_review_review_tap write_review_send_tap"
    [ "$(event new_feedback_modal_view | jq -r .screen_type)" = custom_modal ] || fail "the question was not logged as the custom modal"
    [ "$(event new_feedback_write_review_tap | jq -r .screenName)" = new_feedback_modal ] || fail "the answer lacks its \"screenName\""
    [ "$(event write_review_send_tap | jq -r .rating)" = 4 ] || fail "the send did not carry the four stars"
    [ "$opened" = 0 ] || fail "the app's own review sheet opened the store's page"
    ;;
  c)
    expected="new_feedback_modal_view new_feedback_write_review_tap app_store_write_review_screen_view"
    [ "$(event new_feedback_modal_view | jq -r .screen_type)" = real_modal ] || fail "the question was not logged as the real modal"
    [ "$(event new_feedback_write_review_tap | jq -r .screenName)" = new_feedback_modal ] || fail "the answer lacks its \"screenName\""
    [ "$opened" = 1 ] || fail "the store's review page was opened $opened times, not once"
    ;;
  *)
    expected="positive_feedback_screen_view positive_feedback_write_review_tap app_store_write_review_screen_view"
    [ "$opened" = 1 ] || fail "the store's review page was opened $opened times, not once"
    ;;
esac
[ "$logged" = "$expected" ] || fail "the rating logged \"$logged\", not \"$expected\""

# What the user typed stays on the device: in the analytics logs of the send event alone.
[ -s "$work/requests.jsonl" ] || fail "the recorder caught no request: it cannot tell what left the device"
while IFS= read -r typed; do
  [ -n "$typed" ] || continue
  grep -qF -- "$typed" "$work/requests.jsonl" && fail "\"$typed\" was sent in a request"
  while IFS= read -r file; do
    case "$file" in
      "$services"/*.jsonl)
        others=$(grep -F -- "$typed" "$file" | grep -vc '"write_review_send_tap"' || true)
        [ "$others" = 0 ] || fail "\"$typed\" is in $(basename "$file") beside the send event"
        ;;
      *) fail "\"$typed\" is stored in ${file#"$device"/}" ;;
    esac
  done < <(grep -rlF -- "$typed" "$device" || true)
  grep -qF -- "$typed" "$services/amplitude.jsonl" || fail "\"$typed\" did not reach the send event"
done < <(sed -n 's/^type //p' "$tour")
echo "$(basename "$tour" .txt): group $group, flags kept, \"$logged\", store page opened $opened times, typed texts only in the send event"
