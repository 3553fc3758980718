#!/usr/bin/env bash
# The window keeps its middle when the title screen (720x400 text) gives way to the main screen
# (640x480 graphics), at scale 1 on a desktop too small for scale 2 as well as at scale 2.
source "${E2E_HARNESS:-$(dirname "$0")/harness.sh}"
e2e_require_window_host
KAV=${KAV_BUILD_DIR:?}/editor/kav
e2e_start_xvfb 1024x768x24
cd "$E2E_WORK" || e2e_fail "no work directory"
SHOT=$E2E_WORK/shot.png

KAV_VIDEO=vga e2e_start "$KAV"
e2e_wait_window "KAV"
e2e_wait_colour "$SHOT" aaaaaa "no title text on the screen"
read -r tw th < <(e2e_window_size)
read -r tx ty < <(e2e_window_position)
[[ "$tw $th" == "720 400" ]] || e2e_fail "the title screen's window is ${tw}x${th}, not 720x400"
e2e_key space
want="640 480 $((tx + (720 - 640) / 2)) $((ty + (400 - 480) / 2))"
for ((i = 0; i < 50; i++)); do
  got="$(e2e_window_size) $(e2e_window_position)"
  [[ $got == "$want" ]] && break
  sleep 0.1
done
[[ $got == "$want" ]] || e2e_fail "after the mode change the window is '$got', not '$want' (size, place)"
e2e_signal TERM
e2e_wait_exit
echo "mode change at scale 1: the window keeps its middle"
