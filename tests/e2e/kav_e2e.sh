#!/usr/bin/env bash
# kav in the real window under Xvfb, worked with xdotool as a user works it: the title screen
# and a key, a few pixels drawn, File > Save as with a typed name (the file on disk checked byte
# for byte), a tool button, Exit with the prompt answered "OK" (the file saved again), "BYE..."
# and status 0, KAV.CFG written; then glyphin puts the saved icon into a PSF font file; kav FILE
# opens it again at start, and a held Space paints one cell once; a human double click in the Load dialog loads exactly the file;
# SIGINT and SIGHUP end a run at once, leaving unsaved work in the recovery copy, which the next
# kav offers back; closing the window asks about unsaved work, and CANCEL there goes back to the
# editor; under a file size limit a Save as fails and the run goes on.
source "${E2E_HARNESS:-$(dirname "$0")/harness.sh}"
source "$(dirname "$0")/kav_screen.sh"
e2e_require_window_host
KAV=${KAV_BUILD_DIR:?}/editor/kav
GLYPHIN=$KAV_BUILD_DIR/loader/glyphin
FIXTURES=${KAV_SOURCE_DIR:?}/tests/fixtures/editor
e2e_start_xvfb
cd "$E2E_WORK" || e2e_fail "no work directory"

start_kav
wait_title "KAV"
# A write past the file size limit is a save that failed, told like any other, and a closed pipe
# is an error of its write: kav ignores SIGXFSZ and SIGPIPE rather than end without a word.
ignored=$((16#$(awk '/^SigIgn/ {print $2}' "/proc/$E2E_APP_PID/status")))
((ignored >> 24 & 1 && ignored >> 12 & 1)) || e2e_fail "kav does not ignore SIGXFSZ and SIGPIPE"
# The window carries kav's icon in _NET_WM_ICON: 64x64 (SDL keeps that one), and 32x32 too.
icon=$(xprop -id "$E2E_WINDOW" -notype 32c _NET_WM_ICON 2>/dev/null)
[[ $icon == *"= 64, 64, "* || $icon == *", 64, 64, "* ]] ||
  e2e_fail "no 64x64 icon on the window: ${icon:0:60}"
# The picture is kav's drawing: it has opaque black pixels (0xFF000000).
grep -q "4278190080" <<<"$icon" || e2e_fail "the window's icon has no black pixel"
# The main screen's window stands whole on the 1600x1200 display.
read -r wx wy < <(e2e_window_position)
read -r ww wh < <(e2e_window_size)
((wx >= 0 && wy >= 0 && wx + ww <= 1600 && wy + wh <= 1200)) ||
  e2e_fail "the window ${ww}x${wh}+${wx}+${wy} leaves the display"

# Alt+Enter: full screen shows the whole picture, centred, on a display with no window manager
# (the window covers the display at its corner); a second Alt+Enter puts the window back.
window_geometry() { echo "$(e2e_window_size) $(e2e_window_position)"; }
wait_geometry() {
  local want=$1 i
  for ((i = 0; i < 50; i++)); do
    [[ $(window_geometry) == "$want" ]] && return 0
    sleep 0.1
  done
  e2e_fail "the window is $(window_geometry), not $want, after Alt+Enter"
}
windowed=$(window_geometry)
e2e_key alt+Return
wait_geometry "1600 1200 0 0"
wait_screen 320 2 00aaaa  # the menu bar's middle, where the centred picture puts it
wait_screen 639 2 00aaaa  # and its right end
e2e_key alt+Return
wait_geometry "$windowed"
wait_screen 320 2 00aaaa

# Draw: four single cells and a stroke along row 10 from column 2 to column 6, the pointer
# resting in each cell until it shows set (a pass may take several moves at once).
click_cell 0 0
click_cell 7 3
click_cell 8 4
click_cell 15 31
read -r x y < <(cell 2 10)
e2e_move_screen "$x" "$y"
e2e_press 1
wait_cell 2 10 000000
for column in 3 4 5 6; do
  for ((x = 110 + 10 * (column - 1) + 2; x <= 110 + 10 * column; x += 2)); do
    e2e_move_screen "$x" "$y"
  done
  wait_cell "$column" 10 000000
done
e2e_release 1
wait_cell 7 10 ffffff
wait_title "KAV *"

# File > Save as, a lower-case name, Enter.
e2e_key alt+f
e2e_key v
e2e_type "e2eicon"
e2e_key Return
wait_file "$E2E_WORK/E2EICON.C"
cmp -s "$E2E_WORK/E2EICON.C" "$FIXTURES/E2EICON.C" || {
  diff <(cat -A "$E2E_WORK/E2EICON.C") <(cat -A "$FIXTURES/E2EICON.C") >&2
  e2e_fail "E2EICON.C is not the icon drawn"
}
wait_title "KAV - E2EICON.C"

# Invert with its tool button, then Exit: the prompt, "OK" saves to E2EICON.C and ends.
e2e_click_screen 307 235
wait_cell 7 10 000000
wait_title "KAV - E2EICON.C *"
e2e_key alt+f
e2e_key x
wait_screen 135 123 aaaaaa # the face of the prompt's "OK" (the pointer stands on its label)
e2e_click_screen 120 135
e2e_wait_exit 10
[[ $E2E_APP_STATUS == 0 ]] || e2e_fail "exit status $E2E_APP_STATUS"
grep -q "^BYE\.\.\.$" "$E2E_APP_OUT" || e2e_fail "no BYE... on standard output"
cmp -s "$E2E_WORK/E2EICON.C" "$FIXTURES/E2EICON_INVERTED.C" || e2e_fail "Exit's save is not the inverted icon"
[[ $(cat "$E2E_WORK/KAV.CFG") == $'105 22 15 125 280 22 280 75 5 25\r' ]] ||
  e2e_fail "KAV.CFG holds '$(cat -A "$E2E_WORK/KAV.CFG")'"

# glyphin loads the file kav wrote into a PSF1 font of 8x16 glyphs: the left half lands in
# glyphs 221-222, the right half in 225-226, everything else stays blank.
[[ -x $GLYPHIN ]] || e2e_fail "no glyphin at $GLYPHIN (is it built?)"
{
  printf '\x36\x04\x00\x10'
  head -c $((256 * 16)) /dev/zero
} >"$E2E_WORK/font.psf"
GLYPHIN_FONT=$E2E_WORK/font.psf "$GLYPHIN" E2EICON.C >"$E2E_WORK/glyphin.out" ||
  e2e_fail "glyphin ended with $? ($(cat "$E2E_WORK/glyphin.out"))"
glyph_bytes() { od -An -v -tx1 -j $((4 + $1 * 16)) -N "$2" "$E2E_WORK/font.psf" | tr -s ' \n' ' '; }
left=$(glyph_bytes 221 32)
right=$(glyph_bytes 225 32)
want_left=" 7f ff ff fe ff ff ff ff ff ff c1 $(printf 'ff %.0s' {1..21})"
want_right=" ff ff ff ff 7f $(printf 'ff %.0s' {1..26})fe "
[[ $left == "$want_left" ]] || e2e_fail "left half in the font: $left"
[[ $right == "$want_right" ]] || e2e_fail "right half in the font: $right"
[[ $(glyph_bytes 220 16) == " $(printf '00 %.0s' {1..16})" ]] || e2e_fail "glyph 220 is not blank"

# kav FILE opens the file at start, by the name rule: the inverted icon that Exit saved.
start_kav e2eicon
wait_cell 1 1 000000
wait_cell 0 0 ffffff
wait_cell 7 10 000000
# Space held over a clear cell is the left button held, however long the key repeats: the cell
# is set once and stays so (a repeat taken for a release and a new press would clear it again,
# and set it, over and over).
read -r x y < <(cell 0 0)
e2e_move_screen "$x" "$y"
read -r x y < <(cell_face 0 0)
read -r x y < <(display_point "$x" "$y")
xdotool keydown space
sleep 0.8 # past the keyboard's repeat delay
for sample in 1 2 3; do
  e2e_screenshot "$E2E_WORK/held.png"
  got=$(e2e_pixel "$E2E_WORK/held.png" "$x" "$y")
  [[ $got == 000000 ]] || {
    xdotool keyup space
    e2e_fail "the cell under a held Space is $got after $sample looks, not set"
  }
  sleep 0.2
done
xdotool keyup space
wait_cell 0 0 000000
e2e_signal INT
e2e_wait_exit 10
rm -f "$E2E_RECOVERY_DIR"/* # the cell's recovery copy, which the next run would offer

# A double click of human length on a file in the Load dialog loads exactly that file: the
# dialog closes on the second press, and the button still held must not paint the cell that
# the pointer is over then. Save as writes it back for the comparison.
mkdir -p "$E2E_WORK/double" && cd "$E2E_WORK/double" || e2e_fail "no directory for the double click"
cp "$FIXTURES/SMILE.C" .
start_kav
e2e_key alt+f
e2e_key l
wait_screen 300 200 ffffff # the dialog's empty list rows, over the tool buttons
# The list: "..", then SMILE.C; its row lies over the grid's cell (4, 13).
e2e_move_screen 150 153
for press in 1 2; do
  e2e_press 1
  sleep 0.09
  e2e_release 1
  [[ $press == 1 ]] && sleep 0.12
done
wait_cell 4 2 000000 # the smile's top edge
e2e_key alt+f
e2e_key v
e2e_type "loaded"
e2e_key Return
wait_file LOADED.C
sed 's/LOADED/SMILE/g' LOADED.C | cmp -s - SMILE.C || e2e_fail "the double click loaded another icon than SMILE.C's"
e2e_signal TERM
e2e_wait_exit 10
compgen -G "$E2E_RECOVERY_DIR/*" >/dev/null && e2e_fail "SIGTERM with nothing unsaved left a recovery copy: $(ls "$E2E_RECOVERY_DIR")"

# The icon in a recovery copy as a text picture, one row a line.
copy_rows() { "$KAV_BUILD_DIR/converter/kavconv" "$1" - || e2e_fail "the recovery copy $1 is no icon file"; }
only_copy() {
  local copies=("$E2E_RECOVERY_DIR"/*.C)
  [[ ${#copies[@]} == 1 && -f ${copies[0]} ]] || e2e_fail "not one recovery copy: ${copies[*]}"
  echo "${copies[0]}"
}

# SIGINT and SIGHUP act as Ctrl-Break: the run ends at once without KAV.CFG, but unsaved work
# stays in the recovery copy, and standard error says so. The next kav offers it back: RECOVER
# brings the cell back, and the copy the next signal leaves holds both cells.
for signal in INT HUP; do
  mkdir -p "$E2E_WORK/again$signal" && cd "$E2E_WORK/again$signal" || e2e_fail "no directory for $signal"
  start_kav
  if [[ $signal == HUP ]]; then
    wait_screen 143 130 aaaaaa # the offer's RECOVER button, the pointer on it
    e2e_click_screen 143 130
    wait_cell 5 5 000000
    click_cell 5 7
  else
    click_cell 5 5
  fi
  e2e_signal "$signal"
  e2e_wait_exit 10
  [[ $E2E_APP_STATUS == 0 ]] || e2e_fail "exit status $E2E_APP_STATUS after SIG$signal"
  grep -q "^BYE\.\.\.$" "$E2E_APP_OUT" || e2e_fail "no BYE... after SIG$signal"
  [[ -z $(ls -A) ]] || e2e_fail "SIG$signal wrote into the current directory: $(ls -A)"
  copy=$(only_copy)
  rows=$(copy_rows "$copy")
  [[ $(sed -n 6p <<<"$rows") == ".....#.........." ]] || e2e_fail "the copy after SIG$signal lacks cell 5 5: $rows"
  if [[ $signal == HUP ]]; then
    [[ $(sed -n 8p <<<"$rows") == ".....#.........." ]] || e2e_fail "the copy after SIGHUP lacks cell 5 7: $rows"
  fi
  grep -qF "$copy" "$E2E_APP_ERR" || e2e_fail "standard error does not name the recovery copy"
done
rm -f "$E2E_RECOVERY_DIR"/*

# Under a file size limit (ulimit -f) smaller than an icon file, Save as fails as any failed write
# does: the run goes on with the work unsaved, and a signal's end says on standard error why the
# work could not be kept (the recovery copy cannot be written either). No file is left.
mkdir -p "$E2E_WORK/limited" && cd "$E2E_WORK/limited" || e2e_fail "no directory for the limit"
# Standard error goes through a pipe, whose writer is started before the limit: it is a file.
printf '#!/bin/bash\nexec 2> >(cat >&2)\nulimit -f 0\nexec "%s" "$@"\n' "$KAV" >"$E2E_WORK/kav-limited"
chmod +x "$E2E_WORK/kav-limited"
KAV=$E2E_WORK/kav-limited start_kav
click_cell 5 5
wait_title "KAV *"
e2e_key alt+f
e2e_key v
e2e_type "limited"
e2e_key Return
sleep 1
kill -0 "$E2E_APP_PID" 2>/dev/null || e2e_fail "a save past the file size limit ended kav"
[[ -z $(ls -A) ]] || e2e_fail "a save past the file size limit left $(ls -A)"
wait_title "KAV *"
e2e_signal TERM
e2e_wait_exit 10
[[ $E2E_APP_STATUS == 0 ]] || e2e_fail "exit status $E2E_APP_STATUS after SIGTERM under the limit"
grep -q "could not be kept in .* (File too large)" "$E2E_APP_ERR" ||
  e2e_fail "standard error does not say why the work was not kept: $(cat "$E2E_APP_ERR")"
[[ -z $(ls -A) ]] || e2e_fail "the end under the limit left $(ls -A)"
rm -f "$E2E_RECOVERY_DIR"/*

# Closing the window is File, Exit: with unsaved work the prompt comes up; its CANCEL goes back
# to the editor, and after a second close its D key ("DON'T SAVE") ends.
if [[ -x ${E2E_BIN_DIR:-}/x11_close_request ]]; then
  mkdir -p "$E2E_WORK/closed" && cd "$E2E_WORK/closed" || e2e_fail "no third directory"
  start_kav
  click_cell 6 6
  e2e_close_window
  wait_file KAV.CFG # written by Exit just before it shows the prompt
  wait_screen 135 123 aaaaaa
  kill -0 "$E2E_APP_PID" 2>/dev/null || e2e_fail "closing the window threw the work away"
  e2e_click_screen 283 130
  wait_cell 3 10 ffffff # the grid where the prompt stood
  kill -0 "$E2E_APP_PID" 2>/dev/null || e2e_fail "CANCEL ended the run"
  e2e_close_window
  wait_screen 135 123 aaaaaa
  e2e_key d
  e2e_wait_exit 10
  [[ $E2E_APP_STATUS == 0 ]] || e2e_fail "exit status $E2E_APP_STATUS after DON'T SAVE"
  grep -q "^BYE\.\.\.$" "$E2E_APP_OUT" || e2e_fail "no BYE... after closing the window"
else
  e2e_log "x11_close_request not built: the window's close button is not tried"
fi

echo "kav: title, drawing, Save as, tool button, Exit with the prompt, KAV.CFG; glyphin loads it; a file size limit"
