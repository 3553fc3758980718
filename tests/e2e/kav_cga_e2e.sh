#!/usr/bin/env bash
# kav on an emulated CGA in the real window under Xvfb: the title screen in the CGA's 200-line
# text mode, then the 640x200 two-colour main screen shown with its rows doubled (per-axis
# whole-number scale), a cell drawn with the mouse, and SIGINT ending the run with "BYE...".
source "${E2E_HARNESS:-$(dirname "$0")/harness.sh}"
e2e_require_window_host
KAV=${KAV_BUILD_DIR:?}/editor/kav
e2e_start_xvfb
cd "$E2E_WORK" || e2e_fail "no work directory"
E2E_SCREEN_W=640 E2E_SCREEN_H=200 E2E_ASPECT_X=1 E2E_ASPECT_Y=2

# Each emulated pixel is twice as tall as wide in the window: WIDTH / 640 * 2 = HEIGHT / 200.
check_shape() {
  local w h
  read -r w h < <(e2e_window_size)
  ((w % 640 == 0 && h % 200 == 0 && w / 640 * 2 == h / 200)) ||
    e2e_fail "the window is ${w}x${h}, not 640x200 with its rows doubled ($1)"
}

KAV_VIDEO=cga e2e_start "$KAV"
e2e_wait_window "KAV"
e2e_wait_colour "$E2E_WORK/title.png" aaaaaa "no title text on the screen"
check_shape "title screen"
e2e_key space

# The grid stands at the top edge on 200 lines: cell (3, 4) covers 136..144, 41..49. A pixel of
# its face up and left of the middle, which the pointer's arrow never covers, turns black.
read -r wx wy < <(e2e_screen_to_window 137 42)
read -r left top < <(e2e_window_position)
e2e_wait_pixel "$E2E_WORK/probe.png" $((left + wx)) $((top + wy)) ffffff 20
check_shape "main screen"
e2e_has_colour "$E2E_WORK/probe.png" 00aaaa && e2e_fail "cyan on a two-colour screen"
e2e_click_screen 140 45
e2e_wait_pixel "$E2E_WORK/probe.png" $((left + wx)) $((top + wy)) 000000 20

e2e_signal INT
e2e_wait_exit 10
[[ $E2E_APP_STATUS == 0 ]] || e2e_fail "exit status $E2E_APP_STATUS after SIGINT"
grep -q "^BYE\.\.\.$" "$E2E_APP_OUT" || e2e_fail "no BYE... after SIGINT"
echo "kav on CGA: title, the two-colour main screen with doubled rows, a cell drawn"
