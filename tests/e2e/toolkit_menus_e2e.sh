#!/usr/bin/env bash
# The demo's menu bar and file dialog in the real window under Xvfb: a click on "File" opens
# the pull-down and Esc takes it away leaving the screen as it was; "Open..." opens the file
# dialog on the current directory, a double click on a file confirms it; Alt+I and a hot letter
# bring up the critical-error box, Enter closes it and the screen beneath comes back; typing a
# name into a "Save as" dialog and Enter confirm it; Alt+F, x ends the demo.
source "${E2E_HARNESS:-$(dirname "$0")/harness.sh}"
e2e_require_window_host
e2e_start_xvfb
cd "$E2E_WORK" || e2e_fail "no work directory"
mkdir -p icons/sub && touch icons/smile.c icons/FROWN.C icons/notes.txt
cd icons || e2e_fail "no icons directory"
e2e_start "${E2E_BIN_DIR:?}/toolkit_demo"
e2e_wait_output "^ready$"
e2e_wait_window "Toolkit demo"

# A rectangle of the emulated screen as an ImageMagick crop of a screenshot.
# Usage: region [X Y WIDTH HEIGHT]   (default: the top-left 200x120 pixels)
region() {
  local x=${1:-0} y=${2:-0} rw=${3:-200} rh=${4:-120} geometry left top w h
  geometry=$(xdotool getwindowgeometry --shell "$E2E_WINDOW")
  left=$(sed -n 's/^X=//p' <<<"$geometry")
  top=$(sed -n 's/^Y=//p' <<<"$geometry")
  read -r w h < <(e2e_window_size)
  local sx=$((w / E2E_SCREEN_W)) sy=$((h / E2E_SCREEN_H))
  local s=$((sx < sy ? sx : sy))
  ((s < 1)) && s=1
  local mx=$(((w - E2E_SCREEN_W * s) / 2)) my=$(((h - E2E_SCREEN_H * s) / 2))
  echo "$((rw * s))x$((rh * s))+$((left + mx + x * s))+$((top + my + y * s))"
}

# The pull-down covers part of the fixed panel; after Esc everything is back.
crop=$(region)
# The window is visible a while before the demo's first picture is in it (the cyan bar); a
# reference taken earlier would differ from the window once the picture came.
e2e_wait_colour "$E2E_WORK/start.png" 00aaaa "the demo's screen did not show"
# The pointer is the host's cursor: moving it into the region changes no pixel of the window.
e2e_move_screen 30 8
sleep 0.3
e2e_wait_region same "$E2E_WORK/start.png" "$crop" "$E2E_WORK/before.png" 1
e2e_click_screen 30 8
e2e_wait_region differ "$E2E_WORK/before.png" "$crop" "$E2E_WORK/open.png" # the pull-down
e2e_key Escape
e2e_wait_region same "$E2E_WORK/before.png" "$crop" "$E2E_WORK/after.png" # all back

# File, Open...: the dialog at (120, 87); rows "..", "sub", "FROWN.C", "smile.c".
e2e_click_screen 30 8
sleep 0.2
e2e_click_screen 40 27
e2e_wait_output "^clicked menu open$"
sleep 0.3
read -r wx wy < <(e2e_screen_to_window 150 $((87 + 45 + 3 * 14 + 7)))
xdotool mousemove --window "$E2E_WINDOW" "$wx" "$wy" click --repeat 2 --delay 80 1
e2e_wait_output "^dialog $PWD/smile\.c$"

# Info, Error box by its hot letter; Enter closes the box.
# The box stands centred at (110, 191)-(529, 288); its lower rows, below the pointer, are
# compared with the screen before the menus were used (the dialog has gone by then).
box=$(region 110 200 420 89)
e2e_wait_region same "$E2E_WORK/before.png" "$box" "$E2E_WORK/no_dialog.png"
e2e_key alt+i
sleep 0.2
e2e_key e
e2e_wait_output "^clicked menu error box$"
e2e_wait_region differ "$E2E_WORK/before.png" "$box" "$E2E_WORK/error_box.png"
e2e_key Return
e2e_wait_region same "$E2E_WORK/before.png" "$box" "$E2E_WORK/box_closed.png"

# File, Save as... by the keyboard; a typed name and Enter confirm it.
e2e_key alt+f
sleep 0.2
e2e_key Down Return
e2e_wait_output "^clicked menu save as$"
sleep 0.3
e2e_type "new.c"
e2e_key Return
e2e_wait_output "^dialog $PWD/new\.c$"

e2e_key alt+f
sleep 0.2
e2e_key x
e2e_wait_output "^clicked menu exit$"
e2e_wait_exit 10
[[ $E2E_APP_STATUS == 0 ]] || e2e_fail "exit status $E2E_APP_STATUS"
grep -q "^BYE\.\.\.$" "$E2E_APP_OUT" || e2e_fail "no BYE... at the end"
echo "toolkit menus: pull-down, file dialog, critical-error box and exit work in the window"
