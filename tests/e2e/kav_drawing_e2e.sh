#!/usr/bin/env bash
# kav's drawing tools in the real window, worked with xdotool as a hand works them: a line
# chosen by its key follows the held button and lands at the release, a box taken back with Esc
# while held, undo and redo of the line, a selection dragged out and moved by a drag inside it,
# F1's box, and a filled box drawn mirrored.
source "${E2E_HARNESS:-$(dirname "$0")/harness.sh}"
e2e_require_window_host
KAV=${KAV_BUILD_DIR:?}/editor/kav
e2e_start_xvfb
cd "$E2E_WORK" || e2e_fail "no work directory"

source "$(dirname "$0")/kav_screen.sh"
# Moves the pointer from one cell's middle to another's in 2-pixel steps.
glide() {
  local x1 y1 x2 y2 x y i n
  read -r x1 y1 < <(cell "$1" "$2")
  read -r x2 y2 < <(cell "$3" "$4")
  n=$(((x2 > x1 ? x2 - x1 : x1 - x2) > (y2 > y1 ? y2 - y1 : y1 - y2) ? (x2 > x1 ? x2 - x1 : x1 - x2) : (y2 > y1 ? y2 - y1 : y1 - y2)))
  n=$(((n + 1) / 2))
  for ((i = 1; i <= n; i++)); do
    x=$((x1 + (x2 - x1) * i / n))
    y=$((y1 + (y2 - y1) * i / n))
    e2e_move_screen "$x" "$y"
  done
}
# Press on one cell, glide to another, the button held; then release.
hold_from_to() {
  local x y
  read -r x y < <(cell "$1" "$2")
  e2e_move_screen "$x" "$y"
  sleep 0.05
  e2e_press 1
  sleep 0.09
  glide "$@"
}
drag_cells() {
  hold_from_to "$@"
  sleep 0.05
  e2e_release 1
}

e2e_start "$KAV"
e2e_wait_window "KAV"
e2e_wait_colour "$E2E_WORK/title.png" aaaaaa "no title text on the screen"
e2e_key space
e2e_wait_colour "$E2E_WORK/main.png" 00aaaa "no cyan desktop after the key"

# A line: shown while held, set at the release.
e2e_type "l"
hold_from_to 2 3 9 12
wait_cell 9 12 000000
wait_cell 5 7 000000
e2e_release 1
wait_title "KAV *"
wait_cell 2 3 000000

# A box taken back with Esc while the button is held.
e2e_type "b"
hold_from_to 11 20 14 25
wait_cell 14 25 000000
# Not e2e_key: its --clearmodifiers would let the held button go and press it again.
xdotool key Escape
wait_cell 14 25 ffffff
e2e_release 1
sleep 0.2
wait_cell 11 20 ffffff

# Undo takes the whole line back in one step, redo brings it again.
e2e_key ctrl+z
wait_cell 5 7 ffffff
wait_cell 2 3 ffffff
e2e_key ctrl+y
wait_cell 5 7 000000

# Select the line and move it down ten rows by a drag inside the selection.
e2e_type "s"
drag_cells 1 2 10 13
sleep 0.2
drag_cells 5 7 5 17
wait_cell 9 22 000000
wait_cell 9 12 ffffff
wait_cell 2 13 000000
e2e_key Escape

# F1: the keys box with its blue title bar, closed by Esc.
e2e_key F1
e2e_wait_colour "$E2E_WORK/keys.png" 0000aa "no keys box after F1"
e2e_key Escape
for ((i = 0; i < 100; i++)); do
  e2e_screenshot "$E2E_WORK/nokeys.png"
  e2e_has_colour "$E2E_WORK/nokeys.png" 0000aa || break
  sleep 0.1
done
e2e_has_colour "$E2E_WORK/nokeys.png" 0000aa && e2e_fail "the keys box stays after Esc"

# Mirror on, a filled box on the left: its mirror stands on the right.
e2e_type "m"
e2e_type "B"
drag_cells 1 28 3 30
wait_cell 12 29 000000
wait_cell 14 30 000000
wait_cell 4 29 ffffff
e2e_log "drawing tools work in the window"
exit 0
