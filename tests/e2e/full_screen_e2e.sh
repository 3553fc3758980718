#!/usr/bin/env bash
# Full screen taken on the title screen (720x400 text) and left on the main screen (640x480
# graphics): the window comes back at the scale it had, sized for the main screen and around
# the same middle, not at the title screen's size with the picture shrunk to fit it.
source "${E2E_HARNESS:-$(dirname "$0")/harness.sh}"
e2e_require_window_host
KAV=${KAV_BUILD_DIR:?}/editor/kav
e2e_start_xvfb 1600x1200x24
cd "$E2E_WORK" || e2e_fail "no work directory"
SHOT=$E2E_WORK/shot.png

wait_geometry() {
  local i
  for ((i = 0; i < 50; i++)); do
    [[ "$(e2e_window_size) $(e2e_window_position)" == "$1" ]] && return 0
    sleep 0.1
  done
  e2e_fail "$2: the window is $(e2e_window_size) at $(e2e_window_position), not $1"
}

KAV_VIDEO=vga e2e_start "$KAV"
e2e_wait_window "KAV"
e2e_wait_colour "$SHOT" aaaaaa "no title text on the screen"
read -r tw th < <(e2e_window_size)
read -r tx ty < <(e2e_window_position)
[[ "$tw $th" == "1440 800" ]] || e2e_fail "the title screen's window is ${tw}x${th}, not 1440x800"
e2e_key alt+Return
wait_geometry "1600 1200 0 0" "full screen"
e2e_key space
e2e_wait_colour "$SHOT" 00aaaa "no main screen after the key"
e2e_key alt+Return
# Twice 640x480, with the title window's middle.
wait_geometry "1280 960 $((tx + (1440 - 1280) / 2)) $((ty + (800 - 960) / 2))" "back from full screen"
# The picture fills the window at scale 2: the menu bar runs along the window's top from end to
# end (at scale 1 the picture would stand centred, black above and beside it).
for ((i = 0; i < 50; i++)); do
  e2e_screenshot "$SHOT"
  left=$(e2e_pixel "$SHOT" $((tx + 80 + 1)) $((ty - 80 + 4)))
  right=$(e2e_pixel "$SHOT" $((tx + 80 + 1278)) $((ty - 80 + 4)))
  [[ ${left^^} == 00AAAA && ${right^^} == 00AAAA ]] && break
  sleep 0.1
done
[[ ${left^^} == 00AAAA && ${right^^} == 00AAAA ]] ||
  e2e_fail "the main screen does not fill the window (the menu bar's ends are $left and $right)"
e2e_signal TERM
e2e_wait_exit
echo "full screen: the window comes back sized for the screen it shows"
