#!/usr/bin/env bash
# A new user's first patient, as they would add it: run under an X server (xvfb-run), the program
# is started with the user's own HOME, "New..." is clicked, a name and a code are typed and
# accepted, the notices are answered, and the program is left with Alt+X.
# Usage: first_patient.sh <kelvora> <home> <practice folder> <log>
set -euo pipefail
app="$1" home="$2" practice="$3" log="$4"
fail() { echo "FAIL: $*" >&2; exit 1; }
# The first window whose name matches, waiting for it at most $2 seconds.
window() { timeout "$2" xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -1; }

# The X server of xvfb-run, whatever platform the test runner chose for its own tests.
HOME="$home" XDG_DATA_HOME="" XDG_CONFIG_HOME="" QT_QPA_PLATFORM=xcb "$app" >"$log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

main="$(window 'Rezedodidedu' 60)" || true
[ -n "$main" ] || fail "the main window did not appear"
# "New..." is the first button of the patient panel (main_window.cpp lays the panels out by the
# window's height; the button is 30 pixels high, its panel's title above it).
eval "$(xdotool getwindowgeometry --shell "$main")"
top=$((34 + 25 + 6))
treatment=$(((HEIGHT - top - 6) * 24 / 100))
new_x=71 new_y=$((top + treatment + 6 + 38))
# The buttons wait for the logo and the MCU's greeting: click until the dialog opens.
dialog=""
for _ in $(seq 30); do
  xdotool mousemove --window "$main" "$new_x" "$new_y" click 1
  dialog="$(window '^New Patient$' 2)" || true
  [ -n "$dialog" ] && break
  kill -0 "$pid" 2>/dev/null || fail "the program ended"
done
[ -n "$dialog" ] || fail "New... opened no dialog"
xdotool windowfocus --sync "$dialog"
xdotool type --delay 10 "Jane Newcomer"
xdotool key Tab
xdotool type --delay 10 "jn1"
xdotool key Return
# The new index is announced, then the first record's comment is asked for (none given).
notice="$(window 'WARNING: Patient Index File' 20)" || true
[ -n "$notice" ] || fail "no notice of the new index; $(xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | tr '\n' '|')"
xdotool windowfocus --sync "$notice" key Return
comment="$(window '^New Patient Record$' 20)" || true
[ -n "$comment" ] || fail "no comment prompt for the first record"
xdotool windowfocus --sync "$comment" key Escape
for _ in $(seq 200); do
  [ "$(stat -c %s "$practice/patients/JN1.hst" 2>/dev/null || echo 0)" -ge 74 ] && break
  sleep 0.05
done
xdotool windowfocus --sync "$main" key alt+x
for _ in $(seq 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
kill -0 "$pid" 2>/dev/null && fail "Alt+X did not end the program"
trap - EXIT
