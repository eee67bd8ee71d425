#!/usr/bin/env bash
# The widgets flow end to end on a fresh demo device: afterwards the shared container's selection names
# the device design added (style three, one element), a reload of the device widget was asked for and
# left for the widget host, and the analytics log holds the add from the small page and the tutorial's
# seconds. Usage: widgets.sh MAKE_DEVICE APP TOUR SETTINGS
source "$(dirname "$0")/fresh-device.sh" "$@"

group="$device/Containers/Group/group.gen.halvren.app.vevizor"
services="$device/Containers/App/Library/Services"
selection=$(jq -c '[.[] | .type]' "$group/selectedWidget.json") || fail "no readable selectedWidget.json in the shared container"
[ "$selection" = '[{"device":{"type":"three"}}]' ] || fail "the selection is $selection; device style three alone expected"
jq -e 'select(.call == "reloadTimelines" and .arguments.kind == "gen.halvren.app.vevizor.device.widget")' \
  "$services/widgetCenter.jsonl" >/dev/null || fail "no reload of the device widget was asked for"
requests=$(grep -l '"gen.halvren.app.vevizor.device.widget"' "$group"/Library/WidgetReloadRequests/*.json 2>/dev/null | wc -l)
[ "$requests" -ge 1 ] || fail "no reload request waits for the widget host"
events() { jq -c "select(.call == \"logEvent\" and .arguments.name == \"$1\") | .arguments.eventProperties" "$services/amplitude.jsonl"; }
[ "$(events widget_preview_add_tap | jq -r .widgetSize)" = small ] || fail "the add was not logged from the small page"
seconds=$(events widgets_tutorial_completed | jq -r .time)
[ -n "$seconds" ] && [ "$seconds" -ge 1 ] || fail "the tutorial's seconds were not logged on leaving (got '$seconds')"
echo "widgets: device style three stored, its reload asked for, the tutorial's $seconds seconds logged"
