# Sourced by the tour tests: a fresh demo device in a folder removed on exit, then the app program
# driven by the tour on it (its screens kept in $work/screens.txt). Takes MAKE_DEVICE APP TOUR SETTINGS, then the builder's options; a
# DEVICE_SETTINGS file, when set, is merged into the device's device.json first.
set -euo pipefail
make_device=$1 app=$2 tour=$3
export NIMBORA_SETTINGS=$4
shift 4
work=$(mktemp -d "${TMPDIR:-/tmp}/nimbora-tour-XXXXXX")
trap 'rm -rf "$work"' EXIT
device="$work/device"
source "$(dirname "${BASH_SOURCE[0]}")/tour-support.sh"
make_fresh_device "$device" "$@"
if [ -n "${DEVICE_SETTINGS:-}" ]; then
  jq -s '.[0] * .[1]' "$device/device.json" "$DEVICE_SETTINGS" >"$work/device.json"
  mv "$work/device.json" "$device/device.json"
fi
# The screens the tour printed stay in $work/screens.txt for the tour's own checks.
app_run --device "$device" --script "$tour" | tee "$work/screens.txt"
