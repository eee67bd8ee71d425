# Sourced by the tour scripts; needs $make_device and $app.

# Tours run on the app's manual clock: their waits take no time and a slow machine changes nothing.
# A run whose layouts asked for the impossible fails: the layout engine logs each constraint it had
# to break in the device's log, and the lines not named below are printed. With NIMBORA_CONFLICT_TALLY
# naming a file, every such line is appended to it instead and the run goes on (a count over tours).
app_run() {
  local device= previous=0 status=0 conflicts unexpected unlabelled
  local -a arguments=("$@")
  local i
  for ((i = 0; i + 1 < ${#arguments[@]}; ++i)); do
    [ "${arguments[i]}" != --device ] || device=${arguments[i + 1]}
  done
  local log="$device/Logs/system.log"
  [ -z "$device" ] || [ ! -f "$log" ] || previous=$(wc -l <"$log")
  "$app" --manual-clock "$@" || status=$?
  if [ -n "$device" ] && [ -f "$log" ]; then
    conflicts=$(tail -n +"$((previous + 1))" "$log" | grep -F "Unable to simultaneously satisfy constraints" || true)
    if [ -n "$conflicts" ] && [ -n "${NIMBORA_CONFLICT_TALLY:-}" ]; then
      printf '%s\n' "$conflicts" | sed "s|^|$(basename "${tour:-app}"): |" >>"$NIMBORA_CONFLICT_TALLY"
    elif [ -n "$conflicts" ]; then
      unexpected=$(printf '%s\n' "$conflicts" | sed 's/.* by breaking //' | grep -Ev "$(IFS='|'; echo "${conflicts_by_design[*]}")" || true)
      if [ -n "$unexpected" ]; then
        echo "$(basename "${tour:-app}"): the layout broke constraints:" >&2
        printf '%s\n' "$unexpected" >&2
        [ "$status" != 0 ] || status=1
      fi
    fi
    unlabelled=$(tail -n +"$((previous + 1))" "$log" | grep -F "A control has no label a screen reader reads: " |
      sed 's/.*reads: //' || true)
    if [ -n "$unlabelled" ] && [ -n "${NIMBORA_UNLABELLED_TALLY:-}" ]; then
      printf '%s\n' "$unlabelled" | sed "s|^|$(basename "${tour:-app}"): |" >>"$NIMBORA_UNLABELLED_TALLY"
    elif [ -n "$unlabelled" ]; then
      unexpected=$(printf '%s\n' "$unlabelled" | grep -Ev "$(IFS='|'; echo "${unlabelled_elsewhere[*]}")" || true)
      if [ -n "$unexpected" ]; then
        echo "$(basename "${tour:-app}"): controls a screen reader could name only by their image:" >&2
        printf '%s\n' "$unexpected" >&2
        [ "$status" != 0 ] || status=1
      fi
    fi
  fi
  return "$status"
}

# Controls still printed by their image's name whose labels are being given in their own areas
# (the console logs each control a screen reader could not name; any other fails the tour). Each
# line goes when its area's labels land.
unlabelled_elsewhere=(
  # The contact rows' and the merge preview's check boxes and remove buttons.
  '^Button #contactCheckbox "image '
  '^Button #removePreviewContact "image '
  # The swipe trash bin's restore buttons.
  '^Button "image \\"icon24PxRestorePhoto\\"'
  # The video previews' play buttons.
  '^Button "image \\"icon40PxPlay[A-Za-z]*\\"'
  # The full-screen charging animation's close button.
  '^Button #animations\.fullScreen\.close "image '
)

# What the screens ask for that cannot all hold, as on the phone, which logs these too (the constraint
# made first stands): the text after "by breaking ", one pattern each, with why. Any other line fails
# the tour.
conflicts_by_design=(
  # The back button: an ImageButton hugs its content at 1000 on both axes (the 24-point chevron with
  # a left inset of -16 is 8 x 24) and the bar item is made 28 x 28.
  '^ImageButton intrinsic (width|height) hugging$'
  # The merge screen's contact cells: a CheckBox (an ImageButton, hugging 1000) is 36 x 24 with its
  # left inset, and is made 66 wide and as tall as the cell.
  '^CheckBox #tick\.[0-9.]+ intrinsic (width|height) hugging$'
  # The contact rows: the check box hugs and resists at 1000 across (36 wide with its inset) and is
  # made 66 wide.
  '^Button #contactCheckbox intrinsic width hugging$'
  # The contact rows' avatar hugs and resists at 1000 across and is made 44 square, while the
  # initials image is 50 square and a contact's photo any size.
  '^ImageView intrinsic width (hugging|compression)$'
  # Views a stack hides while the screen gives them a size at 1000 (a hidden arranged view is made 0
  # along the stack, at 1000, as the phone's stack does): the extra tools' count, hidden at 0 and
  # resisting at 1000; the date control's 20-point cross, hidden until dates are chosen; the vault's
  # select button, hidden while the vault is empty and resisting at 1000 across.
  '^BoldLabel #contactsCount intrinsic width compression$'
  '^TitleButton #secretStorage\.select intrinsic width compression$'
  '^<Button\.width == 20>$'
  # The done and message cards: a 40-point icon in a column (fill alignment) that the card's
  # one-column row stretches to the card's width.
  '^<ImageView\.width == 40>$'
  # Labels made to hug and resist at 1000 on both axes that their rows stretch or squeeze (the card
  # onboarding's page texts).
  '^Label intrinsic width hugging$'
  # The e-mail sign-in screen's sample sender rows, hidden by their stack while its demonstration
  # shows fewer rows: the hidden row is made 0 high, its content (margins, the 40-point state row)
  # still asks for its height, broken at the row or at its stack's foot.
  '^<EmailVevizorCell\.height == 0>$'
  '^<VerticalStack\.bottom == View\.bottom>$'
  # The widget tutorial: the play button (an ImageButton, hugging 1000) that its column (fill
  # alignment) stretches across, and each step's 34-point icon (hugging 1000) that its row (fill
  # alignment) makes as tall as the step's text; both images stay centred at their own size.
  '^PlayButton #playButton intrinsic width hugging$'
  '^ImageView intrinsic height hugging$'
)

# The device builder is deterministic: a device for one set of options is made once per build of the
# builder and day (its photos are dated from today), and every tour gets a copy of its own, as fresh
# as one made for it. A tour's device is one whose onboarding was seen on an earlier launch, so the
# app goes to the tabs at once; make_first_launch_device gives a new user's phone.
make_fresh_device() {
  make_first_launch_device "$@"
  mark_onboarding_shown "$1"
}
make_first_launch_device() {
  local target=$1
  shift
  local cache_root key cached
  cache_root="$(dirname "$make_device")/tour-devices"
  key=$({ stat -c '%s %Y' "$make_device"; date +%F; printf '%s\n' "$@"; } | sha1sum | cut -c1-16)
  cached="$cache_root/$key"
  mkdir -p "$cache_root"
  (
    # Tours run side by side: one makes the device, the others wait for it.
    flock 9
    if [ ! -d "$cached" ]; then
      rm -rf "$cached.partial"
      "$make_device" "$cached.partial" "$@" >/dev/null
      mv "$cached.partial" "$cached"
    fi
  ) 9>"$cached.lock"
  cp -a "$cached" "$target"
}

# The app's user defaults say the onboarding was completed: mark_onboarding_shown DEVICE.
mark_onboarding_shown() {
  bash "$(dirname "${BASH_SOURCE[0]}")/../../../scripts/mark-onboarding-shown" "$1"
}

# The remote values of a device patch merged into the device: choose_remote_values DEVICE PATCH.
# A patch is {"remoteConfig": {"values": {...}}}, as tours/onboarding-*.json.
choose_remote_values() {
  python3 - "$1/device.json" "$2" <<'PY'
import json, sys
path, patch = sys.argv[1], sys.argv[2]
device = json.load(open(path))
values = json.load(open(patch)).get("remoteConfig", {}).get("values", {})
device.setdefault("remoteConfig", {}).setdefault("values", {}).update(values)
json.dump(device, open(path, "w"))
PY
}

# The phone's own settings merged into the device: merge_device_settings DEVICE FILE. A file is part of
# a device.json, as tours/offline-device.json ({"network": "none"}), its values over the device's.
merge_device_settings() {
  local merged
  merged=$(jq -s '.[0] * .[1]' "$1/device.json" "$2") || return 1
  printf '%s\n' "$merged" >"$1/device.json"
}

# A scratch folder for a tour that starts its own peers: $work, removed on exit after the stand-ins
# it started are stopped; and `fail`, which names the tour.
scratch_folder() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/nimbora-tour-XXXXXX")
  gmail_pid= animation_pid= backend_pid=
  trap 'for pid in $gmail_pid $animation_pid $backend_pid; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done; rm -rf "$work"' EXIT
}

source "$(dirname "${BASH_SOURCE[0]}")/../../../scripts/await-port-file.sh"
fail() {
  echo "$(basename "$tour"): $*" >&2
  exit 1
}

# The Gmail stand-in on 127.0.0.1 for the e-mail tab: start_gmail_standin SERVER WORK MAILBOX SENDERS
# [OPTION...] starts it (its record in WORK/record.json; the caller stops $gmail_pid on exit), with the
# stand-in's further options (its refusals) when given, and points the app's settings, copied from
# $NIMBORA_SETTINGS to WORK/settings.json, at it, icons included.
start_gmail_standin() {
  local server=$1 work=$2 mailbox=$3 senders=$4
  shift 4
  cp "$NIMBORA_SETTINGS" "$work/settings.json"
  "$server" --port-file "$work/port" --mailbox "$mailbox" --senders "$senders" --settings "$work/settings.json" \
    --record "$work/record.json" --seconds 3600 --max-requests 5000 "$@" &
  gmail_pid=$!
  await_port_file "$work/port" "$gmail_pid" || { echo "the Gmail stand-in did not start" >&2; return 1; }
  python3 - "$work/settings.json" "$(cat "$work/port")" <<'PY'
import json, sys
path, port = sys.argv[1], sys.argv[2]
settings = json.load(open(path))
settings["faviconBaseURL"] = "http://127.0.0.1:" + port
json.dump(settings, open(path, "w"))
PY
  export NIMBORA_SETTINGS="$work/settings.json"
}

# Where the animation storage keeps the clips it draws, once per build of it:
# animation_clips_folder SERVER.
animation_clips_folder() {
  echo "$(dirname "$1")/charging-clips/$(stat -c '%s %Y' "$1" | sha1sum | cut -c1-16)"
}

# The animation storage on 127.0.0.1 for the charging animations: start_animation_storage SERVER WORK
# [OPTION...] starts it with the options given (e.g. --hold NAME; the caller's exit trap stops
# $animation_pid) and points a copy of $NIMBORA_SETTINGS at it.
start_animation_storage() {
  local server=$1 work=$2
  shift 2
  cp "$NIMBORA_SETTINGS" "$work/animation-settings.json"
  "$server" --port-file "$work/animation-port" --settings "$work/animation-settings.json" --seconds 3600 --max-requests 200 \
    --clips "$(animation_clips_folder "$server")" "$@" &
  animation_pid=$!
  await_port_file "$work/animation-port" "$animation_pid" || return 1
  export NIMBORA_SETTINGS="$work/animation-settings.json"
}

# The app's own backend on 127.0.0.1: start_backend_standin SERVER WORK [OPTION...] starts it with the
# options given (e.g. --refuse signout), its record in WORK/backend-record.json (the caller's exit trap
# stops $backend_pid), and points a copy of $NIMBORA_SETTINGS at it.
start_backend_standin() {
  local server=$1 work=$2
  shift 2
  cp "$NIMBORA_SETTINGS" "$work/backend-settings.json"
  "$server" --port-file "$work/backend-port" --settings "$work/backend-settings.json" \
    --record "$work/backend-record.json" --seconds 3600 --max-requests 500 "$@" &
  backend_pid=$!
  await_port_file "$work/backend-port" "$backend_pid" || { echo "the backend stand-in did not start" >&2; return 1; }
  export NIMBORA_SETTINGS="$work/backend-settings.json"
}

# The e-mail tab is offered to group B of its remote test: offer_email_tab DEVICE.
offer_email_tab() {
  python3 - "$1/device.json" <<'PY'
import json, sys
path = sys.argv[1]
device = json.load(open(path))
device.setdefault("remoteConfig", {}).setdefault("values", {}).update({"email_cleanup_2_4_7": "b", "start_date_email_cleanup_2_4_7": "0"})
json.dump(device, open(path, "w"))
PY
}

# What a person typed or chose leaves the app only as the analytics event named for it:
# only_in_events DEVICE TEXT EVENT fails (saying where) unless every file of the device holding TEXT
# is one of the four analytics services' records, and those hold it in one EVENT line each.
only_in_events() {
  local device=$1 text=$2 event=$3 file records="$1/Containers/App/Library/Services"
  while IFS= read -r file; do
    case "$file" in
      "$records"/amplitude.jsonl | "$records"/firebaseAnalytics.jsonl | "$records"/appsFlyer.jsonl | "$records"/facebook.jsonl) ;;
      *) echo "\"$text\" is in $file" >&2; return 1 ;;
    esac
  done < <(grep -rlF -- "$text" "$device")
  local services
  services=$(grep -rhF -- "$text" "$records" |
    jq -r --arg event "$event" 'if .call == "logEvent" and .arguments.name == $event then .service else "other" end' |
    sort | tr '\n' ' ')
  [ "$services" = "amplitude appsFlyer facebook firebaseAnalytics " ] ||
    { echo "\"$text\" is logged as: $services" >&2; return 1; }
}

# The app launched again on DEVICE runs COMMANDS (printf's format, lines of console commands):
# relaunch_shows DEVICE COMMANDS SEEN GONE WHAT fails unless its screen then holds SEEN and not GONE,
# where WHAT says what came back.
relaunch_shows() {
  local device=$1 commands=$2 seen=$3 gone=$4 what=$5
  # shellcheck disable=SC2059
  printf "$commands" >"$work/relaunch.txt"
  app_run --device "$device" --script "$work/relaunch.txt" >"$work/relaunch-out.txt" 2>&1 ||
    { tail -40 "$work/relaunch-out.txt" >&2; fail "the relaunch failed"; }
  grep -q -- "$seen" "$work/relaunch-out.txt" || fail "the relaunch did not show $seen"
  if grep -q -- "$gone" "$work/relaunch-out.txt"; then fail "the relaunch showed $what again"; fi
}
