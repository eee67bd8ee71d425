# Sourced by the tour tests: a fresh demo device in a folder removed on exit, then the app program
# driven by the tour on it. Takes MAKE_DEVICE APP TOUR SETTINGS, then the builder's options.
set -euo pipefail
make_device=$1 app=$2 tour=$3
export NIMBORA_SETTINGS=$4
shift 4
work=$(mktemp -d "${TMPDIR:-/tmp}/nimbora-tour-XXXXXX")
trap 'rm -rf "$work"' EXIT
device="$work/device"
"$make_device" "$device" "$@" >/dev/null
"$app" --device "$device" --script "$tour"

fail() {
  echo "$(basename "$tour"): $*" >&2
  exit 1
}
