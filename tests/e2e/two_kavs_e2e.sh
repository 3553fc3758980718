#!/usr/bin/env bash
# Two kavs on the same file in real windows: the first draws on SMILE.C and so keeps a recovery
# copy; the second, started on SMILE.C while the first lives, offers nothing of the first's and
# says "SMILE.C is open in another kav". Both are then killed; only the first's copy is left, and
# the next kav offers exactly that one.
source "${E2E_HARNESS:-$(dirname "$0")/harness.sh}"
e2e_require_window_host
KAV=${KAV_BUILD_DIR:?}/editor/kav
e2e_start_xvfb
cd "$E2E_WORK" || e2e_fail "no work directory"
cp "${KAV_SOURCE_DIR:?}/tests/fixtures/editor/SMILE.C" . || e2e_fail "no SMILE.C"

source "$(dirname "$0")/kav_screen.sh"
# Presses and lets go where a pixel of the emulated screen is, as a hand does.
press_at() {
  local x y
  read -r x y < <(e2e_screen_to_window "$1" "$2")
  e2e_move "$x" "$y"
  e2e_press 1
  sleep 0.09
  e2e_release 1
}
# Starts kav on the file and passes its title screen; E2E_WINDOW is its window, found by the
# title it shows then.
start_kav_on() { # TITLE_PATTERN ARGS...
  local title=$1
  shift
  e2e_start "$KAV" "$@"
  e2e_wait_window "$title"
  e2e_wait_colour "$E2E_WORK/title.png" aaaaaa "no title text on the screen"
  e2e_key space
}

# The first kav draws a cell on SMILE.C: unsaved work, kept in its copy.
start_kav_on "^KAV$" SMILE
first=$E2E_APP_PID
wait_screen 147 44 000000 # the smile's top edge, cell (4, 2)
press_at 110 27           # cell (0, 0)
wait_screen 107 24 000000
for ((i = 0; i < 100; i++)); do
  compgen -G "$E2E_RECOVERY_DIR/*.C" >/dev/null && break
  sleep 0.05
done
first_copy=$(compgen -G "$E2E_RECOVERY_DIR/*.C") || e2e_fail "the first kav keeps no copy"

# The second kav on the same file: no offer of the living kav's copy, and the box that says so.
start_kav_on "^KAV$" SMILE
second=$E2E_APP_PID
wait_screen 343 124 aaaaaa # the box's OK, at the right of "SMILE.C is open in another kav"
e2e_screenshot "$E2E_WORK/second.png"
# An offer would stand with its RECOVER button's face here, in that box's white.
read -r x y < <(display_point 113 124)
[[ $(e2e_pixel "$E2E_WORK/second.png" "$x" "$y") != aaaaaa ]] ||
  e2e_fail "the second kav offered the living first kav's copy"
[[ $(compgen -G "$E2E_RECOVERY_DIR/*.C") == "$first_copy" ]] || e2e_fail "the second kav took or added a copy"

kill -KILL "$first" "$second"
wait "$first" "$second" 2>/dev/null
E2E_APP_PID=""
[[ $(compgen -G "$E2E_RECOVERY_DIR/*.C") == "$first_copy" ]] || e2e_fail "not the first kav's copy alone after the kills"
# The next kav offers it: RECOVER brings the cell back.
start_kav_on "^KAV$"
wait_screen 113 124 aaaaaa # the offer's RECOVER
press_at 143 130
wait_screen 107 24 000000
e2e_signal TERM
e2e_wait_exit 10
echo "two kavs: the living one's copy neither offered nor taken, the file said open in another kav"
