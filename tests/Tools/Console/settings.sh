#!/usr/bin/env bash
# The settings tab end to end on a fresh demo device: afterwards no PIN is set (it was switched on and
# off again) and the PIN is nowhere in the defaults in clear.
# Usage: settings.sh MAKE_DEVICE APP TOUR SETTINGS
source "$(dirname "$0")/fresh-device.sh" "$@"

defaults="$device/Containers/App/Library/Preferences/gen.halvren.app.vevizor.json"
grep -q '"isPinSet": *true' "$defaults" && fail "a PIN is still set after the switch was turned off"
grep -q '"1357"' "$defaults" && fail "the PIN is in the defaults in clear"
echo "settings: the PIN switched on and off again, nothing of it in the defaults"
