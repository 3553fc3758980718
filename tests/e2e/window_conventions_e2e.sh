#!/usr/bin/env bash
# What a desktop reads off kav's window, the same on both hosts: WM_CLASS "kav", "Kav" (the
# desktop entry's StartupWMClass), WM_CLIENT_MACHINE beside _NET_WM_PID, WM_ICON_NAME following
# the title, WM_HINTS asking for the keyboard focus. And with /NOMOUSE the pointer the user sees
# is the one the keys move: drawn into the picture where the keys put it, wherever the mouse is.
source "${E2E_HARNESS:-$(dirname "$0")/harness.sh}"
e2e_require_window_host
command -v xprop >/dev/null || e2e_skip "xprop is not installed (scripts/install-deps test)"
KAV=${KAV_BUILD_DIR:?}/editor/kav
e2e_start_xvfb
cd "$E2E_WORK" || e2e_fail "no work directory"

property() { xprop -id "$E2E_WINDOW" "$1" 2>/dev/null; }
wait_property() {
  local i got=""
  for ((i = 0; i < 100; i++)); do
    got=$(property "$1")
    [[ $got == "$2" ]] && return 0
    sleep 0.1
  done
  e2e_fail "$1 is '$got', not '$2'"
}

e2e_start "$KAV"
e2e_wait_window "KAV"
wait_property WM_CLASS 'WM_CLASS(STRING) = "kav", "Kav"'
wait_property WM_CLIENT_MACHINE "WM_CLIENT_MACHINE(STRING) = \"$(hostname)\""
wait_property _NET_WM_PID "_NET_WM_PID(CARDINAL) = $E2E_APP_PID"
wait_property WM_ICON_NAME 'WM_ICON_NAME(STRING) = "KAV"'
property WM_HINTS | grep -q "Client accepts input or input focus: True" ||
  e2e_fail "WM_HINTS does not ask for the input focus: $(property WM_HINTS)"
# Past the title screen, a stroke makes the work unsaved; the icon's name follows the title.
e2e_key space
sleep 0.5
e2e_click_screen 115 32
wait_property WM_ICON_NAME 'WM_ICON_NAME(STRING) = "KAV *"'
e2e_signal TERM
e2e_wait_exit 10

# /NOMOUSE: the mouse left over the grid's top, the keys take the pointer to the desktop at the
# bottom right, where nothing white stands: the white of the arrow shows where the keys put it.
mkdir -p "$E2E_WORK/nomouse" && cd "$E2E_WORK/nomouse" || e2e_fail "no directory for /NOMOUSE"
e2e_start "$KAV" /NOMOUSE
e2e_wait_window "KAV"
e2e_move_screen 150 40
e2e_key space
sleep 0.5
for ((i = 0; i < 40; i++)); do e2e_key shift+Right shift+Down; done
for ((i = 0; i < 3; i++)); do e2e_key shift+Left shift+Up; done # to (579, 419)
read -r x1 y1 < <(e2e_screen_to_window 579 419)
read -r x2 y2 < <(e2e_screen_to_window 595 440)
read -r left top < <(e2e_window_position)
crop="$((x2 - x1))x$((y2 - y1))+$((left + x1))+$((top + y1))"
for ((i = 0; i < 50; i++)); do
  e2e_screenshot "$E2E_WORK/nomouse.png"
  white=$(convert "$E2E_WORK/nomouse.png" -crop "$crop" +repage -fill black +opaque white \
    -format "%[fx:int(mean*w*h+0.5)]" info:)
  ((white > 0)) && break
  sleep 0.2
done
((white > 0)) || e2e_fail "no pointer in the picture where the keys put it ($crop)"
e2e_signal TERM
e2e_wait_exit 10
echo "window conventions: WM_CLASS, WM_CLIENT_MACHINE, _NET_WM_PID, WM_ICON_NAME, WM_HINTS; the /NOMOUSE pointer where the keys put it"
