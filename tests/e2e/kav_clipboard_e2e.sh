#!/usr/bin/env bash
# kav's clipboard with other programs, as xclip sees it: a selection copied with Ctrl+Insert
# reads back as a text picture, and a text picture another program copied pastes with
# Shift+Insert at the cell under the pointer (on the SDL host through SDL's text clipboard);
# a part copied in one kav pastes in a second.
source "${E2E_HARNESS:-$(dirname "$0")/harness.sh}"
e2e_require_window_host
command -v xclip >/dev/null 2>&1 || e2e_skip "xclip is not installed (scripts/install-deps test installs it)"
KAV=${KAV_BUILD_DIR:?}/editor/kav
e2e_start_xvfb
cd "$E2E_WORK" || e2e_fail "no work directory"
XCLIP_PID=""
trap '[[ -n $XCLIP_PID ]] && kill "$XCLIP_PID" 2>/dev/null; e2e_cleanup' EXIT

source "$(dirname "$0")/kav_screen.sh"
drag_cells() {
  local x y x2 y2 i
  read -r x y < <(cell "$1" "$2")
  read -r x2 y2 < <(cell "$3" "$4")
  e2e_move_screen "$x" "$y"
  sleep 0.05
  e2e_press 1
  sleep 0.09
  for ((i = 1; i <= 10; i++)); do
    e2e_move_screen $((x + (x2 - x) * i / 10)) $((y + (y2 - y) * i / 10))
  done
  sleep 0.05
  e2e_release 1
}

e2e_start "$KAV"
e2e_wait_window "KAV"
e2e_wait_colour "$E2E_WORK/title.png" aaaaaa "no title text on the screen"
e2e_key space
e2e_wait_colour "$E2E_WORK/main.png" 00aaaa "no cyan desktop after the key"

# A filled box, selected and copied: xclip reads it as a text picture.
e2e_type "B"
drag_cells 1 1 3 2
wait_cell 3 2 000000
e2e_type "s"
drag_cells 1 1 3 2
sleep 0.2
e2e_key ctrl+Insert
want=$'###\n###'
got=""
for ((i = 0; i < 50; i++)); do
  got=$(xclip -o -selection clipboard 2>/dev/null)
  [[ $got == "$want" ]] && break
  sleep 0.1
done
[[ $got == "$want" ]] || e2e_fail "the clipboard holds '$got', not the copied box"
e2e_key Escape

# Another program's text picture, pasted at the cell under the pointer.
printf '#.#\n.#.\n' | xclip -quiet -i -selection clipboard >/dev/null 2>&1 &
XCLIP_PID=$!
sleep 0.3
read -r x y < <(cell 8 10)
e2e_move_screen "$x" "$y"
sleep 0.1
e2e_key shift+Insert
wait_cell 8 10 000000
wait_cell 10 10 000000
wait_cell 9 11 000000
wait_cell 9 10 ffffff
e2e_log "the clipboard carries text pictures both ways"

# Between two kavs: the pasted picture selected and copied in the first, pasted in a second.
kill "$XCLIP_PID" 2>/dev/null
XCLIP_PID=""
e2e_key Escape
e2e_type "s"
drag_cells 8 10 10 11
sleep 0.2
e2e_key ctrl+Insert
before=$(xdotool search --onlyvisible --name "KAV" 2>/dev/null | sort)
mkdir -p second && cd second || e2e_fail "no directory for the second kav"
"$KAV" >"$E2E_WORK/second.out" 2>"$E2E_WORK/second.err" &
SECOND_PID=$!
trap '[[ -n $XCLIP_PID ]] && kill "$XCLIP_PID" 2>/dev/null; kill "$SECOND_PID" 2>/dev/null; e2e_cleanup' EXIT
second=""
for ((i = 0; i < 200; i++)); do
  second=$(comm -13 <(echo "$before") <(xdotool search --onlyvisible --name "KAV" 2>/dev/null | sort) | head -n 1)
  [[ -n $second ]] && break
  sleep 0.05
done
[[ -n $second ]] || e2e_fail "no window for the second kav"
E2E_WINDOW=$second
xdotool windowfocus --sync "$E2E_WINDOW" 2>/dev/null || xdotool windowfocus "$E2E_WINDOW"
sleep 0.3
e2e_key space
sleep 0.5
xdotool windowraise "$E2E_WINDOW" 2>/dev/null
read -r x y < <(cell 2 3)
e2e_move_screen "$x" "$y"
sleep 0.1
e2e_key shift+Insert
wait_cell 2 3 000000
wait_cell 4 3 000000
wait_cell 3 4 000000
wait_cell 3 3 ffffff
e2e_log "a copy in one kav pasted in another"
exit 0
