#!/usr/bin/env bash
# The main road end to end: a fresh small demo device, the app program driven by the tour, then
# what the device holds afterwards. Usage: main-road.sh MAKE_DEVICE APP TOUR SETTINGS
set -euo pipefail
make_device=$1 app=$2 tour=$3
export NIMBORA_SETTINGS=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/nimbora-tour-XXXXXX")
trap 'rm -rf "$work"' EXIT
device="$work/device"
"$make_device" "$device" --photos 30 --seed 3 >/dev/null
"$app" --device "$device" --script "$tour"

fail() {
  echo "main road: $*" >&2
  exit 1
}
moved=$(find "$device/Photos/RecentlyDeleted" -type f | wc -l)
[ "$moved" -gt 0 ] || fail "no file was moved to recently deleted"
defaults="$device/Containers/App/Library/Preferences/gen.halvren.app.vevizor.json"
[ -f "$defaults" ] || fail "the app stored no user defaults"
grep -q '"deletedHistory"' "$defaults" || fail "no \"deletedHistory\" entry in the app's user defaults"
echo "main road: $moved files in recently deleted, deletion history stored"
