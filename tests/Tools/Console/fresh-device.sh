# Sourced by the tour tests: a fresh demo device in a folder removed on exit, then the app program
# driven by the tour on it. Takes MAKE_DEVICE APP TOUR SETTINGS, then the builder's options; a
# DEVICE_SETTINGS file, when set, is merged into the device's device.json first, and FIRST_LAUNCH=1
# gives a new user's phone (the onboarding still to come). What the run printed (the screens it saw)
# is kept in $tour_output for the checks after it.
set -euo pipefail
make_device=$1 app=$2 tour=$3
export NIMBORA_SETTINGS=$4
shift 4
work=$(mktemp -d "${TMPDIR:-/tmp}/nimbora-tour-XXXXXX")
trap 'rm -rf "$work"' EXIT
device="$work/device"
source "$(dirname "${BASH_SOURCE[0]}")/tour-support.sh"
if [ "${FIRST_LAUNCH:-}" = 1 ]; then make_first_launch_device "$device" "$@"; else make_fresh_device "$device" "$@"; fi
[ -z "${DEVICE_SETTINGS:-}" ] || merge_device_settings "$device" "$DEVICE_SETTINGS"
tour_output="$work/tour-output.txt"
app_run --device "$device" --script "$tour" | tee "$tour_output"

