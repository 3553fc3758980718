# What the real-window tests of kav share, sourced after harness.sh with KAV set to the program:
# points of the emulated screen on the display, grid cells, waits for what the window shows, for
# files and for the title, and kav started past its title screen.
# Where a pixel of the emulated screen stands on the display: prints "X Y".
display_point() {
  local wx wy left top
  read -r wx wy < <(e2e_screen_to_window "$1" "$2")
  read -r left top < <(e2e_window_position)
  echo "$((left + wx)) $((top + wy))"
}
# Waits until a pixel of the emulated screen shows RRGGBB: the window shows what kav drew a
# moment after the event, longer on a loaded machine. Usage: wait_screen X Y RRGGBB
wait_screen() {
  local dx dy
  read -r dx dy < <(display_point "$1" "$2")
  e2e_wait_pixel "$E2E_WORK/probe.png" "$dx" "$dy" "$3" 20
}
# The middle of a cell, where the pointer goes, and a pixel of its face up and left of the
# middle, which the pointer's arrow never covers.
cell() { echo $((110 + 10 * $1)) $((27 + 10 * $2)); }
cell_face() { echo $((107 + 10 * $1)) $((24 + 10 * $2)); }
wait_cell() {
  local x y
  read -r x y < <(cell_face "$1" "$2")
  wait_screen "$x" "$y" "$3"
}
click_cell() {
  local x y
  read -r x y < <(cell "$1" "$2")
  e2e_click_screen "$x" "$y"
  wait_cell "$1" "$2" 000000
}
wait_file() {
  local i
  for ((i = 0; i < 400; i++)); do
    [[ -f $1 ]] && return 0
    sleep 0.05
  done
  e2e_fail "no file $1"
}
# Starts kav in the current directory (with the arguments given) and passes its title screen
# with a key.
start_kav() {
  e2e_start "$KAV" "$@"
  e2e_wait_window "KAV"
  # The title screen: text in light grey on black, no graphics yet.
  e2e_wait_colour "$E2E_WORK/title.png" aaaaaa "no title text on the screen"
  e2e_has_colour "$E2E_WORK/title.png" 00aaaa && e2e_fail "the desktop shows before a key"
  e2e_key space
  e2e_wait_colour "$E2E_WORK/main.png" 00aaaa "no cyan desktop after the key"
}

# The window's title as the desktop shows it (_NET_WM_NAME, else WM_NAME), once it reads $1.
wait_title() {
  local i got=""
  for ((i = 0; i < 100; i++)); do
    got=$(xdotool getwindowname "$E2E_WINDOW" 2>/dev/null)
    [[ $got == "$1" ]] && return 0
    sleep 0.1
  done
  e2e_fail "the window's title is '$got', not '$1'"
}
