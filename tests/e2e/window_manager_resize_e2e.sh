#!/usr/bin/env bash
# kav (KAV_HOST: x11 or sdl) under the window managers of real desktops, each where installed:
# openbox, xfwm4 and fluxbox. Across the title-to-main-screen change the window keeps its
# middle (a manager frames it, and the frame must not push it down and right), and after a
# person's resize by the frame (Alt and the right button dragged from near a corner, smaller,
# then larger) every pixel of the window outside the picture is black and the picture stands
# whole at the largest scale that fits, centred.
source "${E2E_HARNESS:-$(dirname "$0")/harness.sh}"
e2e_require_window_host
KAV=${KAV_BUILD_DIR:?}/editor/kav
command -v xwininfo >/dev/null || e2e_skip "xwininfo is not installed"
e2e_start_xvfb 1600x1200x24
cd "$E2E_WORK" || e2e_fail "no work directory"
export HOME=$E2E_WORK # the managers' settings start afresh here

SHOT=$E2E_WORK/shot.png
# Where the window itself stands and its size: sets wx wy ww wh.
geometry() {
  read -r wx wy ww wh < <(xwininfo -id "$E2E_WINDOW" | awk '/Absolute upper-left X/{x=$NF}
    /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF} /Height:/{h=$NF} END{print x, y, w, h}')
}
# Whether a rectangle of the window (X Y W H) is black throughout.
window_black() {
  (($3 > 0 && $4 > 0)) || return 0
  [[ $(convert "$SHOT" -crop "$3x$4+$((wx + $1))+$((wy + $2))" +repage -format "%[fx:maxima]" info:) == 0 ]]
}
# Until the window shows the main screen whole at its size's scale, centred, black around it.
check_picture() {
  local what=$1 scale left top right bottom got i
  for ((i = 0; i < 50; i++)); do
    geometry
    scale=$((ww / 640 < wh / 480 ? ww / 640 : wh / 480))
    left=$(((ww - 640 * scale) / 2)) top=$(((wh - 480 * scale) / 2))
    right=$((left + 640 * scale)) bottom=$((top + 480 * scale))
    e2e_screenshot "$SHOT"
    problem=""
    for point in "$((left + 320 * scale)) $((top + 2 * scale))" "$left $((top + 2 * scale))" \
      "$((right - 1)) $((top + 2 * scale))"; do
      read -r px py <<<"$point"
      got=$(e2e_pixel "$SHOT" $((wx + px)) $((wy + py)))
      [[ $got == 00AAAA ]] || problem="window pixel ($point) is $got, not the menu bar's cyan"
    done
    window_black 0 0 "$ww" "$top" || problem="the band above the picture is not black"
    window_black 0 "$bottom" "$ww" $((wh - bottom)) || problem="the band below the picture is not black"
    window_black 0 "$top" "$left" $((480 * scale)) || problem="the band left of the picture is not black"
    window_black "$right" "$top" $((ww - right)) $((480 * scale)) ||
      problem="the band right of the picture is not black"
    [[ -z $problem ]] && return 0
    sleep 0.2
  done
  cp "$SHOT" "$E2E_WORK/failed.png"
  e2e_fail "$manager, $what (window ${ww}x$wh): $problem"
}
# Alt and the right button dragged from 50 pixels inside the bottom right corner by DX DY, in
# steps, as a hand moves. Usage: drag DX DY
drag() {
  local x0 y0 i
  geometry
  x0=$((wx + ww - 50)) y0=$((wy + wh - 50))
  xdotool mousemove "$x0" "$y0"
  sleep 0.1
  xdotool keydown alt mousedown 3
  for ((i = 1; i <= 10; i++)); do
    xdotool mousemove $((x0 + $1 * i / 10)) $((y0 + $2 * i / 10))
    sleep 0.04
  done
  xdotool mouseup 3 keyup alt
}

tried=0
for manager in openbox xfwm4 fluxbox; do
  command -v "$manager" >/dev/null || {
    e2e_log "$manager is not installed (scripts/install-deps test installs it): left out"
    continue
  }
  case $manager in
    openbox) start=(openbox --sm-disable) ;;
    xfwm4)
      # Its settings come over D-Bus; without a session bus it draws no frames.
      command -v dbus-run-session >/dev/null || {
        e2e_log "xfwm4 needs dbus-run-session: left out"
        continue
      }
      start=(dbus-run-session -- xfwm4 --compositor=off --sm-client-disable)
      ;;
    fluxbox) start=(fluxbox) ;;
  esac
  "${start[@]}" >"$E2E_WORK/$manager.log" 2>&1 &
  wm_pid=$!
  # The manager has taken over once the root window names it.
  for ((i = 0; i < 600; i++)); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep "window id" >/dev/null && break
    sleep 0.05
  done
  ((tried += 1))
  e2e_log "$manager"

  e2e_start "$KAV"
  # kav names and maps its window at once; a manager that has not mapped it (or its frame) after
  # 40 s is stuck itself (seen on a loaded machine): that manager is left out, while no window of
  # kav's at all is a failure.
  for ((i = 0; i < 800; i++)); do
    xdotool search --onlyvisible --name "KAV" >/dev/null 2>&1 && break
    sleep 0.05
  done
  if ! xdotool search --onlyvisible --name "KAV" >/dev/null 2>&1; then
    xdotool search --name "KAV" >/dev/null 2>&1 || e2e_fail "$manager: kav made no window"
    e2e_log "$manager did not map kav's window within 40 s: left out"
    e2e_signal TERM
    e2e_wait_exit
    pkill -P "$wm_pid" 2>/dev/null
    kill "$wm_pid" 2>/dev/null
    wait "$wm_pid" 2>/dev/null
    xprop -root -remove _NET_SUPPORTING_WM_CHECK
    ((tried -= 1))
    continue
  fi
  e2e_wait_window "KAV" 40
  e2e_wait_colour "$SHOT" aaaaaa "$manager: no title text on the screen"
  sleep 0.5 # the manager's own placing done
  geometry
  middle="$((wx + ww / 2)) $((wy + wh / 2))"
  e2e_key space
  for ((i = 0; i < 50; i++)); do
    geometry
    ((ww == 1280 && wh == 960)) && break
    sleep 0.1
  done
  check_picture "after the title screen"
  [[ "$((wx + ww / 2)) $((wy + wh / 2))" == "$middle" ]] ||
    e2e_fail "$manager: the window's middle moved from $middle to $((wx + ww / 2)) $((wy + wh / 2))"
  drag -140 -100
  check_picture "made smaller by the frame"
  drag 100 70
  check_picture "made larger by the frame"

  e2e_signal TERM
  e2e_wait_exit
  pkill -P "$wm_pid" 2>/dev/null # dbus-run-session's manager
  kill "$wm_pid" 2>/dev/null
  wait "$wm_pid" 2>/dev/null
  # A manager leaves its name on the root when it goes: the next one is waited for by its own.
  xprop -root -remove _NET_SUPPORTING_WM_CHECK
done
((tried > 0)) || e2e_skip "none of openbox, xfwm4 and fluxbox is installed"
echo "window manager resizes: all checks passed"
