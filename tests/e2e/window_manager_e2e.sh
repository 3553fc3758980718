#!/usr/bin/env bash
# kav under a window manager that frames its window and answers its wish for a new size after
# the title screen (720x400 text to 640x480 graphics) its own way: it grants the size, gives a
# larger one, or refuses and keeps the window as it was. Each way the main screen stands whole
# at the largest scale that fits, centred, black around it, nothing of the title screen left.
source "${E2E_HARNESS:-$(dirname "$0")/harness.sh}"
e2e_require_window_host
KAV=${KAV_BUILD_DIR:?}/editor/kav
WM=${E2E_BIN_DIR:?}/x11_tiny_wm
[[ -x $WM ]] || e2e_skip "no x11_tiny_wm (Xlib's headers were missing at build time)"
e2e_start_xvfb 1600x1200x24
cd "$E2E_WORK" || e2e_fail "no work directory"

SHOT=$E2E_WORK/shot.png
window_pixel() { e2e_pixel "$SHOT" $((wx + $1)) $((wy + $2)); }
# Whether a rectangle of the window (X Y W H) is black throughout.
window_black() {
  (($3 > 0 && $4 > 0)) || return 0
  [[ $(convert "$SHOT" -crop "$3x$4+$((wx + $1))+$((wy + $2))" +repage -format "%[fx:maxima]" info:) == 0 ]]
}

# mode, the window's size afterwards, the picture's scale in it.
for answer in "grant 1280 960 2" "alter 1310 980 2" "refuse 1440 800 1"; do
  read -r mode want_w want_h scale <<<"$answer"
  # Emptied first: the background start opens the file a moment later, and until then the last
  # manager's "ready" would still stand in it.
  : >"$E2E_WORK/wm.out"
  "$WM" "$mode" >"$E2E_WORK/wm.out" 2>&1 &
  wm_pid=$!
  # Up to 30 s: on a loaded machine (a sanitizer build beside other builds) its start took over 10.
  for ((i = 0; i < 600; i++)); do
    grep -q ready "$E2E_WORK/wm.out" && break
    sleep 0.05
  done
  grep -q ready "$E2E_WORK/wm.out" || e2e_fail "the window manager did not start: $(cat "$E2E_WORK/wm.out")"

  e2e_start "$KAV"
  e2e_wait_window "KAV"
  e2e_wait_colour "$SHOT" aaaaaa "$mode: no title text on the screen"
  e2e_key space
  for ((i = 0; i < 50; i++)); do
    [[ $(e2e_window_size) == "$want_w $want_h" ]] && break
    sleep 0.1
  done
  [[ $(e2e_window_size) == "$want_w $want_h" ]] ||
    e2e_fail "$mode: the window is $(e2e_window_size), not $want_w $want_h"
  left=$(((want_w - 640 * scale) / 2)) top=$(((want_h - 480 * scale) / 2))
  right=$((left + 640 * scale)) bottom=$((top + 480 * scale))
  # The menu bar's middle and ends and the desktop's bottom right corner show the main screen,
  # and the bands around it are black. Until they do: the host may first draw for the size it
  # asked for, and again once the manager has answered.
  for ((i = 0; i < 50; i++)); do
    # Where the window itself stands on the display, inside the manager's frame (it may still
    # be moving to keep its middle).
    read -r wx wy < <(xwininfo -id "$E2E_WINDOW" |
      awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} END{print x, y}')
    e2e_screenshot "$SHOT"
    problem=""
    for point in "$((left + 320 * scale)) $((top + 2 * scale))" "$left $((top + 2 * scale))" \
      "$((right - 1)) $((top + 2 * scale))" "$((left + 636 * scale)) $((top + 479 * scale))"; do
      got=$(window_pixel $point)
      [[ $got == 00AAAA ]] || problem="window pixel ($point) is $got, not the main screen's cyan"
    done
    window_black 0 0 "$want_w" "$top" || problem="the band above the picture is not black"
    window_black 0 "$bottom" "$want_w" $((want_h - bottom)) ||
      problem="the band below the picture is not black"
    window_black 0 "$top" "$left" $((480 * scale)) || problem="the band left of the picture is not black"
    window_black "$right" "$top" $((want_w - right)) $((480 * scale)) ||
      problem="the band right of the picture is not black"
    [[ -z $problem ]] && break
    sleep 0.2
  done
  [[ -z $problem ]] || e2e_fail "$mode: $problem"

  e2e_signal TERM
  e2e_wait_exit
  kill "$wm_pid" 2>/dev/null
  wait "$wm_pid" 2>/dev/null
done
echo "window manager: all checks passed"
