#!/usr/bin/env bash
# server.sh PROGRAM: starts the stand-in, walks an account's life as the app does (sign-up, Sign in with
# Apple, a refresh, the sign-out) with the wrong tokens tried at each step, checks the record it keeps
# names no token, and stops it with SIGTERM; then once more with the sign-out refused; then with its
# state kept in a file: started again, it knows its accounts and tokens, and the file holds no token.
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
start() {
  rm -f "$work/port"
  "$program" --port-file "$work/port" --record "$work/record.json" --seconds 60 --max-requests 100 "$@" &
  pid=$!
  for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
  [ -s "$work/port" ] || fail "no port file"
}
stop() {
  kill -TERM "$pid"
  wait "$pid" || fail "the server did not stop cleanly"
  pid=
}
# A client of the stand-in for the checks below: exec(open(WORK + "/client.py").read()).
cat > "$work/client.py" <<'PY'
import base64, json, sys, urllib.request, urllib.error
port = open(sys.argv[1] + "/port").read().strip()
def call(path, body, bearer=None, method="POST"):
    request = urllib.request.Request(f"http://127.0.0.1:{port}/{path}", data=json.dumps(body).encode(), method=method,
                                     headers={"Content-type": "application/json"})
    if bearer: request.add_header("Authorization", "Bearer " + bearer)
    try:
        with urllib.request.urlopen(request) as answer: return answer.status, json.loads(answer.read())
    except urllib.error.HTTPError as error: return error.code, json.loads(error.read())
encode = lambda data: base64.urlsafe_b64encode(json.dumps(data).encode()).decode().rstrip("=")
identity = lambda sub: encode({"alg": "none"}) + "." + encode({"sub": sub}) + "."
signup = lambda uuid: {"uuid": uuid, "os": "iOS", "timeZone": 0, "IDFA": "0", "appsFlyerId": "", "app": "a"}
claims = lambda jwt: json.loads(base64.urlsafe_b64decode(jwt.split(".")[1] + "=="))
PY

echo '{"supportEmail": "help@vevizor.example"}' > "$work/settings.json"
start --settings "$work/settings.json"
python3 - "$work" "$(cat "$work/port")" <<'PY'
import base64, json, sys, urllib.request, urllib.error
work, port = sys.argv[1], sys.argv[2]
base = "http://127.0.0.1:" + port
settings = json.load(open(work + "/settings.json"))
assert settings == {"supportEmail": "help@vevizor.example", "backendBaseURL": base}, settings
issued = []

def call(path, body, bearer=None, method="POST"):
    request = urllib.request.Request(base + "/" + path, data=json.dumps(body).encode(), method=method,
                                     headers={"Content-type": "application/json"})
    if bearer: request.add_header("Authorization", "Bearer " + bearer)
    try:
        with urllib.request.urlopen(request) as answer:
            status, text = answer.status, answer.read()
    except urllib.error.HTTPError as error:
        status, text = error.code, error.read()
    answer = json.loads(text)
    if status == 200 and "token" in answer: issued.extend([answer["token"], answer["refresh"]])
    return status, answer

def expect(status, got, what):
    assert got[0] == status, f"{what}: {got}"
    return got[1]

def claims(jwt):
    part = jwt.split(".")[1]
    return json.loads(base64.urlsafe_b64decode(part + "=" * (-len(part) % 4)))

def identity(sub, email):
    encode = lambda data: base64.urlsafe_b64encode(json.dumps(data).encode()).decode().rstrip("=")
    return encode({"alg": "none"}) + "." + encode({"sub": sub, "email": email}) + "."

signup = {"uuid": "6f1c2b1e-0c3a-4b8e-9a43-2f0a3c1d5e7f", "os": "iOS", "timeZone": 7200, "IDFA": "0", "appsFlyerId": "af", "app": "gen.halvren.app.vevizor"}
expect(400, call("v3/signup", dict(signup, timeZone="7200")), "a time zone as text")
device = expect(200, call("v3/signup", signup), "sign-up")
assert claims(device["token"])["internalId"] == "user-1" and "created_at" in claims(device["token"]), device
expect(401, call("v3/user", {"pushToken": "ab12"}, method="PUT"), "an update without a token")
expect(200, call("v3/user", {"pushToken": "ab12"}, device["token"], "PUT"), "the push token")
expect(400, call("v3/user", {"fbp": "x"}, device["token"], "PUT"), "half a click")

expect(401, call("v3/signin/apple", {"token": identity("apple-1", "a@relay.example")}), "Apple sign-in without a token")
expect(401, call("v3/signin/apple", {"token": "not.a.jwt"}, device["token"]), "a broken identity token")
apple = expect(200, call("v3/signin/apple", {"token": identity("apple-1", "a@relay.example")}, device["token"]), "Apple sign-in")
assert claims(apple["token"])["email"] == "a@relay.example", apple

# A refresh replaces both tokens, and the old ones stop working.
renewed = expect(200, call("v3/refresh", {"refresh": apple["refresh"]}, apple["token"]), "refresh")
assert renewed["token"] != apple["token"] and renewed["refresh"] != apple["refresh"], renewed
expect(401, call("v3/refresh", {"refresh": apple["refresh"]}, renewed["token"]), "a rotated refresh token")
expect(401, call("v3/user", {"pushToken": "ab12"}, apple["token"], "PUT"), "a rotated access token")

out = lambda token, refresh, bearer: call("v3/signout/apple", {"token": token, "refresh_token": refresh}, bearer)
me = identity("apple-1", "a@relay.example")
expect(401, out(me, apple["refresh"], renewed["token"]), "sign-out with the rotated refresh token")
expect(400, out(identity("apple-2", "b@relay.example"), renewed["refresh"], renewed["token"]), "sign-out of another identity")
expect(403, out(me, device["refresh"], device["token"]), "sign-out with the device user's tokens")
expect(200, out(me, renewed["refresh"], renewed["token"]), "sign-out")
expect(401, call("v3/user", {"pushToken": "ab12"}, renewed["token"], "PUT"), "the deleted account's token")
expect(403, call("v3/refresh", {"refresh": renewed["refresh"]}, renewed["token"]), "the deleted account's refresh")
expect(200, call("v3/user", {"pushToken": "ab12"}, device["token"], "PUT"), "the device user after the deletion")

text = open(work + "/record.json").read()
for token in issued: assert token not in text, "the record holds a token"
record = json.loads(text)
assert record["accounts"] == {"device": 1, "apple": 0, "deleted": 1}, record["accounts"]
deletions = [r for r in record["requests"] if r["path"] == "v3/signout/apple" and r["status"] == 200]
assert deletions == [{"method": "POST", "path": "v3/signout/apple", "bearer": "current", "identityToken": "signed in",
                      "refreshToken": "current", "oneAccount": True, "deleted": True, "status": 200}], deletions
assert [r["refreshToken"] for r in record["requests"] if r["path"] == "v3/refresh"] == ["current", "rotated", "revoked"], record
PY
stop

# The sign-out refused once: nothing changes, and the same tokens then delete the account.
start --refuse signout
python3 - "$work" <<'PY'
import json, sys
work = sys.argv[1]
exec(open(work + "/client.py").read())
me = identity("apple-9")
_, device = call("v3/signup", signup("u"))
_, apple = call("v3/signin/apple", {"token": me}, device["token"])
out = {"token": me, "refresh_token": apple["refresh"]}
assert call("v3/signout/apple", out, apple["token"])[0] == 500
assert call("v3/signout/apple", out, apple["token"])[0] == 200
record = json.load(open(work + "/record.json"))
assert [(r["status"], r.get("refused", False)) for r in record["requests"] if r["path"] == "v3/signout/apple"] == [(500, True), (200, False)], record
PY
stop

# The state kept from one start to the next: a device user, an Apple account and a deleted one.
mkdir "$work/kept"
state="$work/kept/backend-state.json"
start --state "$state"
python3 - "$work" <<'PY'
import json, sys
exec(open(sys.argv[1] + "/client.py").read())
_, device = call("v3/signup", signup("phone-1"))
_, apple = call("v3/signin/apple", {"token": identity("apple-1")}, device["token"])
status, renewed = call("v3/refresh", {"refresh": apple["refresh"]}, apple["token"])
assert status == 200, renewed
_, gone = call("v3/signin/apple", {"token": identity("apple-2")}, device["token"])
assert call("v3/signout/apple", {"token": identity("apple-2"), "refresh_token": gone["refresh"]}, gone["token"])[0] == 200
json.dump({"device": device, "apple": apple, "renewed": renewed, "gone": gone}, open(sys.argv[1] + "/tokens.json", "w"))
PY
stop
python3 - "$work" "$state" <<'PY'
import json, sys
text = open(sys.argv[2]).read()
tokens = json.load(open(sys.argv[1] + "/tokens.json"))
for pair in tokens.values():
    for token in pair.values(): assert token not in text, "the state file holds a token"
PY
start --state "$state"
python3 - "$work" <<'PY'
import json, sys
exec(open(sys.argv[1] + "/client.py").read())
t = json.load(open(sys.argv[1] + "/tokens.json"))
assert call("v3/user", {"pushToken": "ab"}, t["device"]["token"], "PUT")[0] == 200, "the device user's token"
status, again = call("v3/signup", signup("phone-1"))
assert status == 200 and claims(again["token"])["internalId"] == claims(t["device"]["token"])["internalId"], again
status, apple = call("v3/refresh", {"refresh": t["renewed"]["refresh"]}, t["renewed"]["token"])
assert status == 200 and claims(apple["token"])["internalId"] == claims(t["renewed"]["token"])["internalId"], apple
assert call("v3/refresh", {"refresh": t["apple"]["refresh"]})[0] == 401, "a refresh token rotated before the stop"
assert call("v3/refresh", {"refresh": t["gone"]["refresh"]})[0] == 403, "the deleted account's refresh"
status, signin = call("v3/signin/apple", {"token": identity("apple-1")}, again["token"])
assert status == 200 and claims(signin["token"])["internalId"] == claims(apple["token"])["internalId"], signin
record = json.load(open(sys.argv[1] + "/record.json"))
assert [r.get("user") for r in record["requests"] if r["path"] == "v3/signup"] == ["known"], record
assert record["accounts"] == {"device": 1, "apple": 1, "deleted": 1}, record["accounts"]
PY
# A change the file cannot take is refused and undone.
mv "$work/kept" "$work/moved"
python3 - "$work" <<'PY'
import json, sys
exec(open(sys.argv[1] + "/client.py").read())
status, answer = call("v3/signup", signup("phone-2"))
assert status == 500, (status, answer)
PY
mv "$work/moved" "$work/kept"
python3 - "$work" <<'PY'
import json, sys
exec(open(sys.argv[1] + "/client.py").read())
status, answer = call("v3/signup", signup("phone-2"))
assert status == 200 and claims(answer["token"])["internalId"] == "user-4", answer
record = json.load(open(sys.argv[1] + "/record.json"))
assert [(r["status"], r.get("kept", True)) for r in record["requests"][-2:]] == [(500, False), (200, True)], record
PY
stop
# A state it cannot read is left as it is, and the stand-in does not start.
for damaged in "not json" '{"accounts": [], "deviceUsers": {"p": 3}, "access": {}, "refresh": {}}' link; do
  rm -f "$work/damaged.json"
  if [ "$damaged" = link ]; then ln -s "$state" "$work/damaged.json"; else printf '%s' "$damaged" > "$work/damaged.json"; fi
  before=$(cat "$work/damaged.json")
  if "$program" --port-file "$work/port" --state "$work/damaged.json" --seconds 5 2>"$work/errors"; then
    fail "started on a damaged state ($damaged)"
  fi
  grep -q "move it aside" "$work/errors" || fail "the refusal does not say what to do: $(cat "$work/errors")"
  [ "$(cat "$work/damaged.json")" = "$before" ] || fail "the damaged state was changed ($damaged)"
done
echo "server.sh: the stand-in issued, rotated and revoked its tokens, deleted the account, recorded no token and kept its state"
