#!/usr/bin/env bash
# The X server ends under kav with unsaved work (a log-out, a crash): kav ends as after SIGHUP,
# once, with "BYE..." and status 0, says so on standard error, and leaves the recovery copy of
# the work; it never runs Exit (no KAV.CFG) nor goes on without a display.
source "${E2E_HARNESS:-$(dirname "$0")/harness.sh}"
e2e_require_window_host
KAV=${KAV_BUILD_DIR:?}/editor/kav
e2e_start_xvfb
cd "$E2E_WORK" || e2e_fail "no work directory"

e2e_start "$KAV"
e2e_wait_window "KAV"
e2e_wait_colour "$E2E_WORK/title.png" aaaaaa "no title text on the screen"
e2e_key space
e2e_wait_colour "$E2E_WORK/main.png" 00aaaa "no cyan desktop after the key"
# Cell (3, 4) of the grid, pressed as a hand presses it.
read -r x y < <(e2e_screen_to_window 140 67)
e2e_move "$x" "$y"
e2e_press 1
sleep 0.09
e2e_release 1
for ((i = 0; i < 100; i++)); do
  compgen -G "$E2E_RECOVERY_DIR/*.C" >/dev/null && break
  sleep 0.05
done
copy=$(compgen -G "$E2E_RECOVERY_DIR/*.C") || e2e_fail "no recovery copy after a stroke"

kill -KILL "$E2E_XVFB_PID"
wait "$E2E_XVFB_PID" 2>/dev/null
E2E_XVFB_PID=""
e2e_wait_exit 10
[[ $E2E_APP_STATUS == 0 ]] || e2e_fail "exit status $E2E_APP_STATUS when the display went away"
[[ $(grep -c "^BYE\.\.\.$" "$E2E_APP_OUT") == 1 ]] || e2e_fail "not one BYE... when the display went away"
grep -q "connection to the X display was lost" "$E2E_APP_ERR" || e2e_fail "standard error does not say the display went away"
grep -qF "the unsaved icon is kept in $copy" "$E2E_APP_ERR" || e2e_fail "standard error does not name the recovery copy"
[[ ! -e KAV.CFG ]] || e2e_fail "Exit ran when the display went away"
[[ $("$KAV_BUILD_DIR/converter/kavconv" "$copy" - | sed -n 5p) == "...#............" ]] ||
  e2e_fail "the recovery copy does not hold the cell"
echo "kav: the X server gone, BYE... and status 0 once, the unsaved cell in the recovery copy"
