#!/usr/bin/env bash
# kav on the two-colour adapters in the real window under Xvfb. CGA: the title screen in the
# 200-line text mode, then the 640x200 main screen shown with its rows doubled (per-axis
# whole-number scale), a cell drawn with the mouse, SIGINT ending the run with "BYE...".
# Hercules: 720x350 text and 720x348 graphics, each pixel shown 2 wide and 3 tall.
source "${E2E_HARNESS:-$(dirname "$0")/harness.sh}"
e2e_require_window_host
KAV=${KAV_BUILD_DIR:?}/editor/kav
e2e_start_xvfb
cd "$E2E_WORK" || e2e_fail "no work directory"
E2E_SCREEN_W=640 E2E_SCREEN_H=200 E2E_ASPECT_X=1 E2E_ASPECT_Y=2

# Each emulated pixel is AX wide and AY tall (times a whole scale) in the window.
# Usage: check_shape WHAT WIDTH HEIGHT AX AY
check_shape() {
  local w h
  read -r w h < <(e2e_window_size)
  ((w % ($2 * $4) == 0 && h % ($3 * $5) == 0 && w / ($2 * $4) == h / ($3 * $5))) ||
    e2e_fail "the window is ${w}x${h}, not $2x$3 in pixels $4 by $5 ($1)"
}
# Starts kav on an adapter and passes its title screen, checking the window's shape there.
# Usage: start_on ADAPTER TEXT_WIDTH TEXT_HEIGHT
start_on() {
  KAV_VIDEO=$1 e2e_start "$KAV"
  e2e_wait_window "KAV"
  e2e_wait_colour "$E2E_WORK/title.png" aaaaaa "no title text on the screen ($1)"
  check_shape "$1 title screen" "$2" "$3" "$E2E_ASPECT_X" "$E2E_ASPECT_Y"
  e2e_key space
}
# Draws cell (3, 4) of the grid standing at (105, GRID_Y) and waits until it shows set: a pixel
# of its face up and left of the middle, which the pointer's arrow never covers, turns black.
# Usage: draw_cell GRID_Y
draw_cell() {
  local wx wy left top w h i
  # The window takes the main screen's size (and keeps its middle) once graphics start.
  for ((i = 0; i < 100; i++)); do
    read -r w h < <(e2e_window_size)
    ((h % (E2E_SCREEN_H * E2E_ASPECT_Y) == 0)) && break
    sleep 0.1
  done
  read -r wx wy < <(e2e_screen_to_window 137 $(($1 + 42)))
  read -r left top < <(e2e_window_position)
  e2e_wait_pixel "$E2E_WORK/probe.png" $((left + wx)) $((top + wy)) ffffff 20
  check_shape "main screen" "$E2E_SCREEN_W" "$E2E_SCREEN_H" "$E2E_ASPECT_X" "$E2E_ASPECT_Y"
  e2e_has_colour "$E2E_WORK/probe.png" 00aaaa && e2e_fail "cyan on a two-colour screen"
  e2e_click_screen 140 $(($1 + 45))
  e2e_wait_pixel "$E2E_WORK/probe.png" $((left + wx)) $((top + wy)) 000000 20
}
end_by_signal() {
  e2e_signal INT
  e2e_wait_exit 10
  [[ $E2E_APP_STATUS == 0 ]] || e2e_fail "exit status $E2E_APP_STATUS after SIGINT"
  grep -q "^BYE\.\.\.$" "$E2E_APP_OUT" || e2e_fail "no BYE... after SIGINT"
}

# CGA: the grid stands at the top edge on 200 lines.
E2E_ASPECT_X=1 E2E_ASPECT_Y=2
start_on cga 640 200
draw_cell 0
end_by_signal

# Hercules: the grid at its usual place; 1440x1050 and 1440x1044 fit this display.
E2E_SCREEN_W=720 E2E_SCREEN_H=348 E2E_ASPECT_X=2 E2E_ASPECT_Y=3
start_on hercules 720 350
draw_cell 22
end_by_signal
echo "kav on CGA and Hercules: title, the two-colour main screen in its pixel shape, a cell drawn"
