#!/usr/bin/env bash
# Pictures in kav's real window, worked with xdotool as a user works it: a PNG that ImageMagick
# drew (greys and a colour among its dark pixels, light grey among its clear ones) loads through
# File > Load and the grid shows it cell for cell, as unsaved work with no current file; a cell
# drawn, then File > Export... writes PNG, X bitmap and PBM, which ImageMagick, bmtoa and netpbm
# read back pixel for pixel, the work still unsaved; the PNG, mirrored by ImageMagick, loads
# back; a picture of the wrong size is refused in a box and changes nothing; kav PICTURE opens
# it at start.
source "${E2E_HARNESS:-$(dirname "$0")/harness.sh}"
source "$(dirname "$0")/kav_screen.sh"
e2e_require_window_host
for tool in convert bmtoa pnmtoplainpnm; do
  command -v "$tool" >/dev/null 2>&1 || e2e_skip "$tool is not installed (scripts/install-deps test installs it)"
done
KAV=${KAV_BUILD_DIR:?}/editor/kav
e2e_start_xvfb
cd "$E2E_WORK" || e2e_fail "no work directory"

# A click of human length: the press held about 90 ms.
click_screen() {
  e2e_move_screen "$1" "$2"
  sleep 0.05
  e2e_press 1
  sleep 0.09
  e2e_release 1
}
# File > (letter), a name typed, Enter.
file_dialog() {
  e2e_key alt+f
  e2e_key "$1"
  wait_screen 300 200 ffffff # the dialog's list rows, over the tool buttons
  e2e_type "$2"
  e2e_key Return
}

# The grid as 32 rows of 16 "#" and ".", read from one screenshot: one ImageMagick call for
# all 512 cell faces.
grid_rows() {
  local x0 y0 x1 y1 step_x step_y format="" row column
  read -r x0 y0 < <(display_point 107 24)
  read -r x1 y1 < <(display_point 117 34)
  step_x=$((x1 - x0)) step_y=$((y1 - y0))
  for ((row = 0; row < 32; row++)); do
    for ((column = 0; column < 16; column++)); do
      format+="%[hex:p{$((x0 + column * step_x)),$((y0 + row * step_y))}] "
    done
    format+=$'\n'
  done
  e2e_screenshot "$E2E_WORK/grid.png"
  convert "$E2E_WORK/grid.png" -format "$format" info: |
    awk '{ line = ""; for (i = 1; i <= NF; i++) line = line (substr($i, 1, 6) == "000000" ? "#" : "."); print line }'
}
# Waits until the grid shows these 32 rows (the window shows a load a moment after it).
wait_grid() {
  local want=$1 got="" i
  for ((i = 0; i < 50; i++)); do
    got=$(grid_rows)
    [[ $got == "$want" ]] && return 0
    sleep 0.2
  done
  diff <(echo "$want") <(echo "$got") >&2
  e2e_fail "the grid does not show $2"
}

# The picture: the left column, the bottom row and a diagonal lattice, so that a mirror, a flip
# or a shift shows.
rows=()
for ((y = 0; y < 32; y++)); do
  line=""
  for ((x = 0; x < 16; x++)); do
    if ((x == 0 || y == 31 || (x + 2 * y) % 7 == 0)); then line+="#"; else line+="."; fi
  done
  rows+=("$line")
done
want=$(printf '%s\n' "${rows[@]}")
drawn=$want
# ImageMagick draws it in RGB: dark pixels black, dark grey or dark blue; clear ones white or
# light grey.
dark=("#000000" "#333333" "#202060") light=("#ffffff" "#cccccc")
draw=()
for ((y = 0; y < 32; y++)); do
  for ((x = 0; x < 16; x++)); do
    if [[ ${rows[y]:x:1} == "#" ]]; then
      draw+=(-fill "${dark[(x + y) % 3]}" -draw "point $x,$y")
    elif (((x + y) % 2)); then
      draw+=(-fill "${light[1]}" -draw "point $x,$y")
    fi
  done
done
convert -size 16x32 xc:white "${draw[@]}" -type TrueColor PNG24:drawn.png || e2e_fail "ImageMagick drew no PNG"
convert -size 17x32 xc:white wide.png || e2e_fail "ImageMagick drew no wide PNG"

start_kav
wait_title "KAV"
# File > Load with the picture's name: it comes in as unsaved work, with no current file.
file_dialog l drawn.png
wait_grid "$want" "ImageMagick's drawn.png"
wait_title "KAV *"

# One more cell drawn, then Export... to each format; the work stays unsaved.
read -r x y < <(cell 5 3)
click_screen "$x" "$y"
wait_cell 5 3 000000
rows[3]=${rows[3]:0:5}"#"${rows[3]:6}
want=$(printf '%s\n' "${rows[@]}")
for name in out.png out.xbm out.pbm; do
  file_dialog e "$name"
  wait_file "$name"
done
wait_title "KAV *"
# ImageMagick: a 16x32 picture with the pixels drawn (PBM's 1 is black).
[[ $(convert out.png -format '%w %h' info:) == "16 32" ]] || e2e_fail "out.png is not 16x32"
got=$(convert out.png -compress none pbm:- | tail -n +3 | tr -cd '01' | tr 10 '#.' | fold -w 16)
[[ $got == "$want" ]] || {
  diff <(echo "$want") <(echo "$got") >&2
  e2e_fail "ImageMagick reads other pixels from out.png"
}
# bmtoa: the X bitmap as rows of "#" and "-".
got=$(bmtoa out.xbm | tr -- '-' '.')
[[ $got == "$want" ]] || {
  diff <(echo "$want") <(echo "$got") >&2
  e2e_fail "bmtoa reads other pixels from out.xbm"
}
# netpbm: the raw PBM as plain digits.
got=$(pnmtoplainpnm out.pbm 2>/dev/null | tail -n +3 | tr -cd '01' | tr 10 '#.' | fold -w 16)
[[ $got == "$want" ]] || {
  diff <(echo "$want") <(echo "$got") >&2
  e2e_fail "netpbm reads other pixels from out.pbm"
}

# Saved as an icon file, so that the next Load does not ask; then the PNG, mirrored by
# ImageMagick, loads back.
file_dialog v work
wait_file WORK.C
wait_title "KAV - WORK.C"
convert out.png -flop edited.png || e2e_fail "ImageMagick did not mirror out.png"
mirrored=$(printf '%s\n' "${rows[@]}" | rev)
file_dialog l edited.png
wait_grid "$mirrored" "the mirrored edited.png"
wait_title "KAV *"

# A picture of another size: the box says so, the icon and the title stay; OK closes it.
file_dialog s work
wait_title "KAV - WORK.C"
file_dialog l wide.png
# The box is as wide as its text, OK at its right end; its face beside the label.
wait_screen 485 123 aaaaaa
wait_title "KAV - WORK.C"
click_screen 475 130
wait_grid "$mirrored" "the icon from before the refused picture"
e2e_signal TERM
e2e_wait_exit 10

# kav PICTURE opens it at start as Load does.
start_kav drawn.png
wait_grid "$drawn" "drawn.png given on the command line"
wait_title "KAV *"
e2e_signal INT
e2e_wait_exit 10
compgen -G "$E2E_RECOVERY_DIR/*.C" >/dev/null ||
  e2e_fail "the loaded picture, unsaved, was not kept in a recovery copy"
exit 0
