#!/usr/bin/env bash
# Home and Settings scrolled on a fresh small demo device, then their pictures: the strip of the
# navigation bar below each title (left of the More Apps pill, above the bar's bottom edge) is one
# colour. A bar that let the list show through had the cards and the section headers there.
# Usage: bar-titles-scrolled.sh MAKE_DEVICE APP TOUR SETTINGS
set -euo pipefail
make_device=$1 app=$2 tour=$3
export NIMBORA_SETTINGS=$4
source "$(dirname "$0")/tour-support.sh"
scratch_folder
command -v vips >/dev/null || fail "the vips program is missing (scripts/bootstrap installs it)"

device="$work/device"
make_fresh_device "$device" --photos 30 --seed 3
mkdir "$work/screens"
(cd "$work/screens" && app_run --device "$device" --script "$tour") >"$work/run.txt" 2>&1 ||
  { tail -60 "$work/run.txt" >&2; fail "the tour failed"; }

read -r top scale < <(jq -r '"\(.safeAreaInsets.top) \(.screen.scale)"' "$device/device.json")
for picture in home-scrolled settings-scrolled; do
  # The bar stands from the safe area's top, 44 points high; its title ends well before 240 points.
  vips extract_area "$work/screens/$picture.png" "$work/strip.png" 0 "$(((top + 38) * scale))" "$((240 * scale))" \
    "$((5 * scale))"
  vips rawsave "$work/strip.png" "$work/strip.raw"
  colours=$(python3 - "$work/strip.raw" "$(vipsheader -f bands "$work/strip.png")" <<'PY'
import sys
data, bands = open(sys.argv[1], "rb").read(), int(sys.argv[2])
print(len({data[i:i + bands] for i in range(0, len(data), bands)}))
PY
)
  [ "$colours" -eq 1 ] || fail "$picture: the list shows through the bar under the title ($colours colours there)"
done
echo "bar-titles-scrolled: Home's and Settings' bars hide what scrolls under them"
