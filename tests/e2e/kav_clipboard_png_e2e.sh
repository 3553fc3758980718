#!/usr/bin/env bash
# kav and other programs' pictures through the X11 clipboard, as xclip and ImageMagick see them:
# a PNG drawn by ImageMagick and put on the clipboard as image/png pastes into kav (a larger one
# cropped, with a box that says so), and what kav copies reads back as image/png with the same
# pixels. The SDL host carries text only: this is the X11 host's.
source "${E2E_HARNESS:-$(dirname "$0")/harness.sh}"
e2e_require_window_host
[[ ${KAV_HOST:-} == x11 ]] || e2e_skip "pictures go through the X11 host's clipboard; SDL's carries text"
command -v xclip >/dev/null 2>&1 || e2e_skip "xclip is not installed (scripts/install-deps test installs it)"
KAV=${KAV_BUILD_DIR:?}/editor/kav
e2e_start_xvfb
cd "$E2E_WORK" || e2e_fail "no work directory"
XCLIP_PID=""
trap '[[ -n $XCLIP_PID ]] && kill "$XCLIP_PID" 2>/dev/null; e2e_cleanup' EXIT

source "$(dirname "$0")/kav_screen.sh"
offer_png() {
  [[ -n $XCLIP_PID ]] && kill "$XCLIP_PID" 2>/dev/null
  xclip -quiet -i -selection clipboard -t image/png "$1" >/dev/null 2>&1 &
  XCLIP_PID=$!
  sleep 0.3
}

e2e_start "$KAV"
e2e_wait_window "KAV"
e2e_wait_colour "$E2E_WORK/title.png" aaaaaa "no title text on the screen"
e2e_key space
e2e_wait_colour "$E2E_WORK/main.png" 00aaaa "no cyan desktop after the key"

# A 3x2 picture in colour with a see-through pixel: dark and opaque pixels are set.
# (1, 0) is black but see-through.
convert -size 3x2 xc:white -fill black -draw "point 0,0" -draw "point 1,0" -fill navy \
  -draw "point 2,1" -alpha set -channel A -fx "i==1&&j==0?0:1" +channel PNG32:small.png ||
  e2e_fail "convert failed"
offer_png small.png
e2e_move_screen 400 400
e2e_key shift+Insert
wait_cell 0 0 000000
wait_cell 2 1 000000
wait_cell 1 0 ffffff
wait_cell 2 0 ffffff
e2e_key Escape

# A 20x40 picture: cropped to the icon, and a box says so.
convert -size 20x40 xc:white -fill black -draw "rectangle 14,30 19,39" big.png || e2e_fail "convert failed"
offer_png big.png
e2e_key ctrl+z
wait_cell 0 0 ffffff
e2e_key shift+Insert
e2e_wait_colour "$E2E_WORK/box.png" 0000aa "no box about the crop"
e2e_key Return
wait_cell 15 31 000000
wait_cell 13 31 ffffff
wait_cell 14 30 000000
e2e_key Escape

# kav's copy read back as image/png by ImageMagick: the same 16x32 pixels as the grid.
kill "$XCLIP_PID" 2>/dev/null
XCLIP_PID=""
e2e_key ctrl+Insert
for ((i = 0; i < 50; i++)); do
  xclip -o -selection clipboard -t image/png >copied.png 2>/dev/null && [[ -s copied.png ]] && break
  sleep 0.1
done
[[ $(identify -format %wx%h copied.png 2>/dev/null) == 16x32 ]] || e2e_fail "no 16x32 PNG on the clipboard"
dark=$(convert copied.png -threshold 50% -format "%[fx:int(w*h*(1-mean)+0.5)]" info:)
[[ $dark == 4 ]] || e2e_fail "the copied PNG has $dark dark pixels, not the 4 of the cropped corner"
[[ $(convert copied.png -format "%[hex:p{15,31}]" info: | cut -c1-6) == 000000 ]] ||
  e2e_fail "the copied PNG's bottom right pixel is not black"
e2e_log "PNG pictures go both ways through the clipboard"
exit 0
