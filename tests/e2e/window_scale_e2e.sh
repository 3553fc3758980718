#!/usr/bin/env bash
# kav on a 1280x1024 desktop: the title screen (720x400) fits only once, but the main screen
# (640x480) fits twice, and it comes at twice its size (1280x960), around the same middle.
source "${E2E_HARNESS:-$(dirname "$0")/harness.sh}"
e2e_require_window_host
KAV=${KAV_BUILD_DIR:?}/editor/kav
e2e_start_xvfb 1280x1024x24
cd "$E2E_WORK" || e2e_fail "no work directory"

e2e_start "$KAV"
e2e_wait_window "KAV"
[[ $(e2e_window_size) == "720 400" ]] || e2e_fail "the title screen's window is $(e2e_window_size), not 720 400"
e2e_key space
for ((i = 0; i < 50; i++)); do
  [[ $(e2e_window_size) == "1280 960" ]] && break
  sleep 0.1
done
[[ $(e2e_window_size) == "1280 960" ]] || e2e_fail "the main screen's window is $(e2e_window_size), not 1280 960"
# The title screen's middle (640, 512) stays the middle, the window on the desktop.
[[ $(e2e_window_position) == "0 32" ]] || e2e_fail "the window stands at $(e2e_window_position), not 0 32"
# The menu bar's middle and the desktop's bottom right corner, at twice their size.
SHOT=$E2E_WORK/shot.png
for ((i = 0; i < 50; i++)); do
  e2e_screenshot "$SHOT"
  [[ $(e2e_pixel "$SHOT" 640 36) == 00AAAA && $(e2e_pixel "$SHOT" 1272 990) != 000000 ]] && break
  sleep 0.1
done
[[ $(e2e_pixel "$SHOT" 640 36) == 00AAAA ]] || e2e_fail "the menu bar is not at 2x: $(e2e_pixel "$SHOT" 640 36)"
[[ $(e2e_pixel "$SHOT" 1272 990) != 000000 ]] || e2e_fail "the screen's bottom right is black: not at 2x"
e2e_signal TERM
e2e_wait_exit
echo "window scale: all checks passed"
