#!/usr/bin/env bash
# The swipe calendar sorted oldest first after two sheets left without Apply, on a fresh small demo
# device: the photo kept in the month then on top is stored under the oldest month. Usage:
# swipe-sort.sh MAKE_DEVICE APP TOUR SETTINGS
source "$(dirname "$0")/fresh-device.sh" "$@" --photos 30 --seed 3

defaults="$device/Containers/App/Library/Preferences/gen.halvren.app.vevizor.json"
grep -q 'likedDictAssetsByMonthIds":{"string":"{[^}]*\\"2023-09\\":\[\\"[^]"]*\\"\]' "$defaults" ||
  fail "the photo kept in the month on top is not stored under the oldest month"
# Three sheets shown, one applied.
events=$(jq -r 'select(.call == "logEvent") | .arguments.name | select(test("sort"))' \
  "$device/Containers/App/Library/Services/amplitude.jsonl" | tr '\n' ' ' | sed 's/ $//')
expected="swipe_calendar_sort_tap swipe_sort_screen_view swipe_calendar_sort_tap swipe_sort_screen_view"
expected="$expected swipe_calendar_sort_tap swipe_sort_screen_view swipe_sort_apply_tap"
[ "$events" = "$expected" ] || fail "the sort events were \"$events\""
echo "swipe-sort: sorted oldest first, the kept photo stored under the oldest month"
