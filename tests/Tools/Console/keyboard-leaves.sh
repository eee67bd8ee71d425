#!/usr/bin/env bash
# The keyboard road on a fresh small demo device: the tour itself fails where the keys stay up over
# the tab bar (a tap there is refused as covered by the keyboard).
# Usage: keyboard-leaves.sh MAKE_DEVICE APP TOUR SETTINGS
source "$(dirname "$0")/fresh-device.sh" "$@" --photos 30 --seed 3
echo "keyboard-leaves: the tabs answer after the search and after the rating's comment"
