#!/usr/bin/env bash
# The toolkit demo in the real window under Xvfb: a click reaches a button's click area, the
# swatch takes the new colour, a right-drag moves the window and its buttons go with it, Esc
# ends the program with "BYE..." and status 0.
source "${E2E_HARNESS:-$(dirname "$0")/harness.sh}"
e2e_require_window_host
e2e_start_xvfb
cd "$E2E_WORK" || e2e_fail "no work directory"
e2e_start "${E2E_BIN_DIR:?}/toolkit_demo"
e2e_wait_output "^ready$"
e2e_wait_window "Toolkit demo"

# The "Colour" button: window frame at (60, 160), button (10, 24)-(90, 44) within it.
e2e_click_screen 110 194
e2e_wait_output "^clicked colour 2$"

# The swatch (330, 54)-(428, 128) now shows palette colour 2, green.
read -r wx wy < <(e2e_screen_to_window 380 90)
read -r left top < <(e2e_window_position)
e2e_wait_pixel "$E2E_WORK/after_click.png" $((left + wx)) $((top + wy)) 00AA00

# Right-drag the window by 100 pixels down; its "Count" button follows.
e2e_move_screen 200 170
e2e_press 3
for y in 180 200 220 240 260 270; do
  e2e_move_screen 200 "$y"
  sleep 0.05
done
e2e_release 3
sleep 0.2
e2e_click_screen 110 320  # "Count": (10, 50)-(90, 70) of the frame now at (60, 260)
e2e_wait_output "^clicked count 1$"

e2e_key Escape
e2e_wait_exit 10
[[ $E2E_APP_STATUS == 0 ]] || e2e_fail "exit status $E2E_APP_STATUS"
grep -q "^BYE\.\.\.$" "$E2E_APP_OUT" || e2e_fail "no BYE... at the end"
echo "toolkit demo: click, colour, drag and exit work"
