#!/usr/bin/env bash
# kav (KAV_HOST: x11 or sdl) under fluxbox, whose toolbar takes the desktop's bottom, on a
# desktop (1280x1024) that the main screen at twice (1280x960) with its frame only just fits:
# after the title screen, and after full screen and back, the window and its frame stand in the
# part of the desktop the manager leaves free (_NET_WORKAREA), none of it under the toolbar.
source "${E2E_HARNESS:-$(dirname "$0")/harness.sh}"
e2e_require_window_host
KAV=${KAV_BUILD_DIR:?}/editor/kav
command -v fluxbox >/dev/null || e2e_skip "fluxbox is not installed (scripts/install-deps test)"
command -v xprop >/dev/null || e2e_skip "xprop is not installed"
e2e_start_xvfb 1280x1024x24
cd "$E2E_WORK" || e2e_fail "no work directory"
export HOME=$E2E_WORK
fluxbox >"$E2E_WORK/fluxbox.log" 2>&1 &
wm_pid=$!
for ((i = 0; i < 600; i++)); do
  xprop -root _NET_WORKAREA 2>/dev/null | grep "= " >/dev/null && break
  sleep 0.05
done

# The frame's rectangle on the desktop inside the work area. Usage: inside WHAT
inside() {
  local x y w h left right top bottom ax ay aw ah i
  for ((i = 0; i < 50; i++)); do
    read -r x y w h < <(xwininfo -id "$E2E_WINDOW" | awk '/Absolute upper-left X/{x=$NF}
      /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF} /Height:/{h=$NF} END{print x, y, w, h}')
    IFS=', ' read -r left right top bottom _ < <(xprop -id "$E2E_WINDOW" _NET_FRAME_EXTENTS | cut -d= -f2)
    IFS=', ' read -r ax ay aw ah _ < <(xprop -root _NET_WORKAREA | cut -d= -f2) # the first desktop's
    ((w == 1280 && h == 960 && y - top >= ay && y + h + bottom <= ay + ah)) && return 0
    sleep 0.1
  done
  e2e_fail "$1: the window (${w}x$h at $x,$y, frame $left $right $top $bottom) is not in the work area ($ax $ay $aw $ah)"
}

e2e_start "$KAV"
e2e_wait_window "KAV"
e2e_wait_colour "$E2E_WORK/shot.png" aaaaaa "no title text on the screen"
e2e_key space
inside "after the title screen"
e2e_key alt+Return
sleep 1
e2e_key alt+Return
sleep 1
inside "back from full screen"
e2e_signal TERM
e2e_wait_exit
pkill -P "$wm_pid" 2>/dev/null
kill "$wm_pid" 2>/dev/null
wait "$wm_pid" 2>/dev/null
echo "window manager toolbar: all checks passed"
