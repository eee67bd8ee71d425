#!/usr/bin/env bash
# server.sh PROGRAM: starts the stand-in on a small mailbox, signs in at its token endpoint, unsubscribes
# one sender as the app does and checks the record it keeps; then stops it with SIGTERM.
set -euo pipefail
program="$1"
work="$(mktemp -d)"
pid=
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "server.sh: $*" >&2; exit 1; }

echo '{"mailFallbackDomain": "gmail.com"}' > "$work/settings.json"
"$program" --port-file "$work/port" --mailbox 50 --senders 5 --hostile --settings "$work/settings.json" \
  --record "$work/record.json" --seconds 60 --max-requests 100 &
pid=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
[ -s "$work/port" ] || fail "no port file"
base="http://127.0.0.1:$(cat "$work/port")"
python3 - "$work/settings.json" "$base" <<'PY'
import json, sys
settings = json.load(open(sys.argv[1]))
base = sys.argv[2]
assert settings["mailFallbackDomain"] == "gmail.com", settings
assert settings["gmailUsersBaseURL"] == base + "/gmail/v1/users", settings
assert settings["googleAPIsRootURL"] == base and settings["googleTokenURL"] == base + "/token", settings
PY

status() { curl -s -o "$work/body" -w '%{http_code}' "$@"; }
[ "$(status "$base/gmail/v1/users/me/messages")" = 401 ] || fail "an API request without a token was served"
[ "$(status -d 'grant_type=authorization_code&code=abc' "$base/token")" = 200 ] || fail "no token grant"
token="$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["access_token"])' "$work/body")"
auth=(-H "Authorization: Bearer $token")

[ "$(status "${auth[@]}" "$base/gmail/v1/users/me/messages?maxResults=500&q=from%3Asender002%40shop002.test")" = 200 ] ||
  fail "listing failed"
ids="$(python3 -c 'import json,sys; print(json.dumps([m["id"] for m in json.load(open(sys.argv[1]))["messages"]]))' "$work/body")"
[ "$ids" = '["m000002", "m000007", "m000012", "m000017", "m000022", "m000027", "m000032", "m000037", "m000042", "m000047"]' ] ||
  fail "listed $ids"
filter='{"criteria":{"query":"{from: sender002@shop002.test}","excludeChats":true},"action":{"addLabelIds":["TRASH"]}}'
[ "$(status "${auth[@]}" -H 'Content-Type: application/json' -d "$filter" "$base/gmail/v1/users/me/settings/filters")" = 200 ] ||
  fail "filter refused"
[ "$(status "${auth[@]}" -H 'Content-Type: application/json' -d "$filter" "$base/gmail/v1/users/me/settings/filters")" = 400 ] ||
  fail "a repeated filter was accepted"
grep -q "Filter already exists" "$work/body" || fail "a repeated filter was not called one"
[ "$(status "${auth[@]}" -H 'Content-Type: application/json' -d "{\"ids\":$ids,\"addLabelIds\":[\"TRASH\"]}" \
      "$base/gmail/v1/users/me/messages/batchModify")" = 204 ] || fail "trash refused"
[ "$(status "${auth[@]}" "$base/gmail/v1/users/me/messages?q=from%3Asender002%40shop002.test")" = 200 ] || fail "listing failed"
grep -q '"messages"' "$work/body" && fail "trashed mail is still listed"

python3 - "$work/record.json" "$ids" <<'PY'
import json, sys
record = json.load(open(sys.argv[1]))
assert record["filters"] == ["{from: sender002@shop002.test}"], record
assert record["trashed"] == json.loads(sys.argv[2]), record
PY

kill -TERM "$pid"
wait "$pid" || fail "the server did not stop cleanly"
pid=
# Hostile answers: a refusal with Retry-After first, then pages whose next token never changes and
# ids that hold a line break.
rm -f "$work/port"
"$program" --port-file "$work/port" --mailbox 150 --senders 5 --token t1 --paging stuck --broken-ids \
  --refuse list:429:1:7 --seconds 60 --max-requests 100 &
pid=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
[ -s "$work/port" ] || fail "no port file for the hostile server"
base="http://127.0.0.1:$(cat "$work/port")"
auth=(-H "Authorization: Bearer t1")
[ "$(curl -s -D "$work/headers" -o "$work/body" -w '%{http_code}' "${auth[@]}" "$base/gmail/v1/users/me/messages")" = 429 ] ||
  fail "the refusal was not served"
grep -qi '^retry-after: 7' "$work/headers" || fail "no Retry-After with the refusal"
for page in "" "?pageToken=p100"; do
  [ "$(status "${auth[@]}" "$base/gmail/v1/users/me/messages$page")" = 200 ] || fail "listing failed"
  python3 - "$work/body" <<'PY' || fail "paging or ids not hostile"
import json, sys
page = json.load(open(sys.argv[1]))
assert page["nextPageToken"] == "p100", page
assert any("\r\n" in m["id"] for m in page["messages"]), page
PY
done
kill -TERM "$pid"
wait "$pid" || fail "the hostile server did not stop cleanly"
pid=
echo "server.sh: the stand-in served, recorded and stopped"
