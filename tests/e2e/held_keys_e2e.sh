#!/usr/bin/env bash
# Nothing stays held that the person let go of where the window could not see it (KAV_HOST: x11
# or sdl): Space or Shift held, the keyboard taken by another window and the key let go there;
# a mouse button held while the window is unmapped and let go meanwhile (and the next press of
# it counts). And kav's title screen ended by a Space held for 1.5 s: its repeats paint nothing in
# the main screen, while a press after it does.
source "${E2E_HARNESS:-$(dirname "$0")/harness.sh}"
e2e_require_window_host
BIN=${E2E_BIN_DIR:?}/window_host_smoke
KAV=${KAV_BUILD_DIR:?}/editor/kav
PRESS=${E2E_BIN_DIR:?}/x11_press_keys
[[ -x $PRESS ]] || e2e_skip "no x11_press_keys (libxcb-xtest was missing at build time)"
command -v xwininfo >/dev/null || e2e_skip "xwininfo is not installed"
e2e_start_xvfb 1600x1200x24
ROOT=$(xwininfo -root | awk '/Window id:/{print $4}')

# How many lines of the program's output match.
count() { grep -Ec -- "$1" "$E2E_APP_OUT"; }
# Waits until at least N lines match. Usage: wait_count REGEX N WHAT
wait_count() {
  local i
  for ((i = 0; i < 200; i++)); do
    (($(count "$1") >= $2)) && return 0
    sleep 0.05
  done
  e2e_fail "$3 (no ${2}th line /$1/)"
}

e2e_start "$BIN"
e2e_wait_output "^ready 640 480$"
e2e_wait_window "KAV window host smoke"

# Keys: what holds it (keycodes: 65 Space, 50 Shift, 114 Right), the key to let go.
for held in "space|--down 65||65" "shift|--down 50|114|50"; do
  IFS='|' read -r name down stroke up <<<"$held"
  n=$(($(count "^held $name 0$") + 1))
  # shellcheck disable=SC2086 # the tool's arguments
  "$PRESS" $down
  [[ -n $stroke ]] && "$PRESS" "$stroke"
  e2e_wait_output "^held $name 1$"
  # The keyboard to the desktop, the pointer off the window (else the desktop's keys are its).
  xdotool mousemove 5 5 windowfocus "$ROOT"
  sleep 0.3
  "$PRESS" --up "$up"
  sleep 0.3
  e2e_wait_window "KAV window host smoke" # the keyboard back
  wait_count "^held $name 0$" "$n" "$name let go in another window is still held"
done

# Buttons: held in the window, let go while it is unmapped.
e2e_move 300 300
e2e_press 1
e2e_wait_output "^down 0 "
xdotool windowunmap --sync "$E2E_WINDOW"
e2e_release 1
xdotool windowmap --sync "$E2E_WINDOW"
e2e_wait_window "KAV window host smoke"
wait_count "^up 0 " 1 "the left button let go while the window was unmapped is still down"
e2e_click 310 310
wait_count "^down 0 " 2 "the next press of the button was lost"
wait_count "^up 0 " 2 "the next release of the button was lost"
e2e_signal TERM
e2e_wait_exit

# kav's title screen ended by a held Space, the pointer over the grid's first cell.
cd "$E2E_WORK" || e2e_fail "no work directory"
e2e_start "$KAV"
e2e_wait_window "KAV"
e2e_wait_colour "$E2E_WORK/title.png" aaaaaa "no title text on the screen"
E2E_SCREEN_W=720 E2E_SCREEN_H=400 e2e_move_screen 110 27
sleep 0.2
"$PRESS" --down 65
sleep 1.5
"$PRESS" --up 65
e2e_wait_colour "$E2E_WORK/main.png" 00aaaa "no main screen after the title"
sleep 0.5
title=$(xdotool getwindowname "$E2E_WINDOW")
[[ $title == "KAV" ]] || e2e_fail "the Space held from the title screen changed the icon (title '$title')"
"$PRESS" 65
for ((i = 0; i < 100; i++)); do
  [[ $(xdotool getwindowname "$E2E_WINDOW") == "KAV *" ]] && break
  sleep 0.1
done
[[ $(xdotool getwindowname "$E2E_WINDOW") == "KAV *" ]] ||
  e2e_fail "a Space pressed in the main screen painted no cell under the pointer"
e2e_signal TERM
e2e_wait_exit
echo "held keys: all checks passed"
