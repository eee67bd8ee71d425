#!/usr/bin/env bash
# A kill -9 during a charging animation's download, end to end: the app on a fresh demo device opens
# a preview against the local animation storage, which holds the download halfway; once the download's
# temporary file is in the app's tmp/ the app is killed with SIGKILL, then started again. The relaunch
# removes the file, and the caches hold no part of the clip.
# Usage: download-killed.sh MAKE_DEVICE APP TOUR SETTINGS SERVER
set -euo pipefail
make_device=$1 app=$2 tour=$3 settings=$4 server=$5
source "$(dirname "$0")/tour-support.sh"
scratch_folder

export NIMBORA_SETTINGS="$settings"
start_animation_storage "$server" "$work" --hold Dream || fail "the animation storage did not start"

device="$work/device"
make_fresh_device "$device"
temporary="$device/Containers/App/tmp"
caches="$device/Containers/App/Library/Caches"
# Whatever the download writes there, under any name.
downloads() { find "$temporary" -maxdepth 1 -type f 2>/dev/null | wc -l; }

# The app itself in the background (not a subshell around it), so that the kill reaches it.
"$app" --manual-clock --device "$device" --script "$tour" > "$work/screens.txt" 2>&1 &
app_pid=$!
# The download's file appears once the probe is through; a bound only a broken app reaches.
for _ in $(seq 3000); do
  [ "$(downloads)" -gt 0 ] && break
  kill -0 "$app_pid" 2>/dev/null || { tail -40 "$work/screens.txt" >&2; fail "the app ended before its download started"; }
  sleep 0.1
done
[ "$(downloads)" -gt 0 ] || { kill -9 "$app_pid"; fail "no download under way after five minutes"; }
kill -9 "$app_pid"
wait "$app_pid" 2>/dev/null || true
[ "$(downloads)" -eq 1 ] || fail "the killed download left $(downloads) files, not 1"

app_run --device "$device" --script "${tour%.txt}-relaunch.txt" > "$work/relaunch.txt" 2>&1 ||
  { tail -40 "$work/relaunch.txt" >&2; fail "the relaunch failed"; }
[ "$(downloads)" -eq 0 ] || fail "the relaunch left the killed download's file in tmp/: $(ls -a "$temporary")"
[ ! -e "$caches/Dream.mp4" ] || fail "part of the clip is in the caches"
echo "download-killed: the killed download's file is gone after the relaunch, nothing in the caches"
