#!/usr/bin/env bash
# An asset's local identifier holding what a terminal acts on: the newest screenshot of a fresh demo
# device is given one in the library's index before the app starts; tours/hostile-identifier.txt finds
# it in the screenshots grid by its printed (escaped) form and opens it. Nothing the app printed holds
# the raw ESC, BEL or U+202E.
# Usage: hostile-identifier.sh MAKE_DEVICE APP TOUR SETTINGS
set -euo pipefail
make_device=$1 app=$2 tour=$3
export NIMBORA_SETTINGS=$4
source "$(dirname "$0")/tour-support.sh"
scratch_folder
device="$work/device"
make_fresh_device "$device" --photos 30 --seed 3
python3 - "$device/Photos/Photos.sqlite" <<'PY'
import sqlite3, sys
index = sqlite3.connect(sys.argv[1])
planted = "IMG\x1b[2J\x1b]0;owned\x07\u202egpj.0001/L0/001"
# Screenshots carry the subtype bit 4; the newest comes first in the grid.
row = index.execute("SELECT library_order FROM assets WHERE media_subtypes & 4 ORDER BY creation_date DESC LIMIT 1").fetchone()
index.execute("UPDATE assets SET local_identifier = ? WHERE library_order = ?", (planted, row[0]))
index.commit()
PY
app_run --device "$device" --script "$tour" >"$work/screens.txt" 2>&1 ||
  { tail -60 "$work/screens.txt" >&2; fail "the tour failed"; }
if grep -q -P '\x1b|\x07|\xe2\x80\xae' "$work/screens.txt"; then fail "the app printed a control or an override raw"; fi
grep -qF 'CleanAssetsPreviewCell #"IMG\u{1B}[2J\u{1B}]0;owned\u{7}\u{202E}gpj.0001/L0/001"' "$work/screens.txt" ||
  fail "the grid does not print the planted identifier escaped"
echo "hostile-identifier: the planted identifier printed escaped, typed back and opened"
