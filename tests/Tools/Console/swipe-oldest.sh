#!/usr/bin/env bash
# The swipe calendar's oldest month opened from the end of the list on a fresh small demo device;
# afterwards the one kept photo is stored under that month. Usage: swipe-oldest.sh MAKE_DEVICE APP
# TOUR SETTINGS
source "$(dirname "$0")/fresh-device.sh" "$@" --photos 30 --seed 3

defaults="$device/Containers/App/Library/Preferences/gen.halvren.app.vevizor.json"
grep -q 'likedDictAssetsByMonthIds":{"string":"{[^}]*\\"2023-09\\":\[\\"[^]"]*\\"\]' "$defaults" ||
  fail "the photo kept in the oldest month is not stored under it"
echo "swipe-oldest: the oldest month opened from the end of the list, its kept photo stored"
