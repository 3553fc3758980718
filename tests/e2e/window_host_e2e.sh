#!/usr/bin/env bash
# The window host (KAV_HOST: x11 or sdl) in a real X window: the picture arrives scaled by two and crisp, clicks
# and keys reach the program at the right screen pixels, the program's pointer moves the host's
# mouse, the close button arrives as a close request, SIGINT (even when the shell left it ignored)
# and SIGTERM as an interrupt, and
# without a display it says why and ends.
source "${E2E_HARNESS:-$(dirname "$0")/harness.sh}"
e2e_require_window_host
BIN=${E2E_BIN_DIR:-$(dirname "$0")}/window_host_smoke

# Without a display the program says so and ends instead of running unseen.
err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 10 "$BIN" 2>&1 >/dev/null)
status=$?
[[ $status -eq 2 ]] || e2e_fail "without a display the program ended with $status"
[[ $err == *"cannot open a window: no display (DISPLAY is not set). Set DISPLAY or run under Xvfb."* ]] ||
  e2e_fail "without a display it said: $err"

# A program whose SDL window host was not installed beside it says that, not "no display".
if [[ ${KAV_HOST:-} == sdl ]]; then
  mkdir -p "$E2E_WORK/lonely"
  cp "$BIN" "$E2E_WORK/lonely/"
  err=$(env -u DISPLAY KAV_HOST=sdl timeout 10 "$E2E_WORK/lonely/$(basename "$BIN")" 2>&1 >/dev/null)
  [[ $err == *"the SDL window host is not installed"*"Install it (Debian's package kav-sdl), or on an X display set KAV_HOST=x11."* ]] ||
    e2e_fail "without its SDL module the program said: $err"
fi

e2e_start_xvfb 1600x1200x24

# --- graphics mode ---------------------------------------------------------------------------
e2e_start "$BIN"
e2e_wait_output "^ready 640 480$"
e2e_wait_window "KAV window host smoke"
read -r ww wh < <(e2e_window_size)
[[ "$ww $wh" == "1280 960" ]] || e2e_fail "window is ${ww}x${wh}, expected 1280x960 (twice 640x480)"

# Clicks land on the emulated screen's pixels: window (301, 241) is screen (150, 120).
e2e_click 301 241
e2e_wait_output "^down 0 150 120$"
e2e_wait_output "^up 0 150 120$"
e2e_click_screen 639 479
e2e_wait_output "^up 0 639 479$"
e2e_click_screen 10 20 3
e2e_wait_output "^down 1 10 20$"

# Keys: Alt+F and Ctrl+C as letter keys with their flags, typed text, the named keys; a space
# is Key::Space only, never text as well.
e2e_key alt+f
e2e_wait_output "^key char f 1 0 0$"
e2e_key ctrl+c
e2e_wait_output "^key char c 0 1 0$"
e2e_type "Ab"
e2e_wait_output "^text A$"
e2e_wait_output "^text b$"
e2e_key Escape Return BackSpace Tab Left Up space ctrl+Pause
e2e_wait_output "^key break - 0 1 0$"
for name in escape enter backspace tab left up space; do
  grep -q "^key $name " "$E2E_APP_OUT" || e2e_fail "key $name did not arrive"
done
grep -q "^text  *$" "$E2E_APP_OUT" && e2e_fail "a space arrived as text too"
grep -Eq "^text [fc]$" "$E2E_APP_OUT" && e2e_fail "Alt+F or Ctrl+C arrived as text too"
# The keypad with Num Lock off is the second set of cursor keys. A character no key gives (xdotool
# lends itself a keycode for it, changing the keyboard mapping) still arrives as itself.
e2e_key KP_Home KP_Next
e2e_wait_output "^key home "
e2e_wait_output "^key pagedown "
# xdotool takes the keycode back half its delay after the release: a slow build (sanitizers, a
# loaded machine) must have looked the key up by then.
xdotool type --window "$E2E_WINDOW" --delay 1000 "é"
e2e_wait_output "^text é$"

# The program moves the pointer: the host mouse goes to the middle of screen pixel (320, 200).
e2e_type "w"
e2e_wait_output "^warped 320 200$"
read -r wx wy < <(e2e_window_position)
# The warp is a request on the program's own connection, which the server may take after
# xdotool's question on another: ask until it has been taken.
for ((i = 0; i < 200; i++)); do
  read -r mx my < <(xdotool getmouselocation --shell | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} END{print x, y}')
  [[ "$mx $my" == "$((wx + 641)) $((wy + 401))" ]] && break
  sleep 0.05
done
[[ "$mx $my" == "$((wx + 641)) $((wy + 401))" ]] ||
  e2e_fail "host mouse at $mx,$my after the warp, expected $((wx + 641)),$((wy + 401))"

# The picture: scaled by two, nearest neighbour. Screen (150, 150) is in the white box, (100,
# 150) its black outline, (99, 150) the cyan desktop, (0, 0) a red corner pixel.
SHOT=$E2E_WORK/graphics.png
e2e_screenshot "$SHOT"
check_pixel() { # screen x, y, expected colour
  local got
  got=$(e2e_pixel "$SHOT" $((wx + $1)) $((wy + $2)))
  [[ $got == "$3" ]] || e2e_fail "window pixel ($1, $2) is $got, expected $3"
}
check_pixel 300 300 FFFFFF
check_pixel 200 300 000000
check_pixel 201 301 000000
check_pixel 199 300 00AAAA
check_pixel 0 0 AA0000
check_pixel 1 1 AA0000
check_pixel 2 2 00AAAA
check_pixel 1279 959 AA0000

# Resized by the user, smaller and then larger: the whole picture at the largest scale that fits,
# centred, black around it, where the window showed the picture before and where it showed
# nothing of it.
for size in "1000 700 1" "1500 1150 2"; do
  read -r rw rh scale <<<"$size"
  xdotool windowsize "$E2E_WINDOW" "$rw" "$rh"
  for ((i = 0; i < 50; i++)); do
    [[ $(e2e_window_size) == "$rw $rh" ]] && break
    sleep 0.1
  done
  [[ $(e2e_window_size) == "$rw $rh" ]] || e2e_fail "the window is $(e2e_window_size), not $rw $rh"
  read -r wx wy < <(e2e_window_position)
  left=$(((rw - 640 * scale) / 2)) top=$(((rh - 480 * scale) / 2))
  # Until the window shows it: what stood there before may match a point by chance.
  for ((i = 0; i < 50; i++)); do
    e2e_screenshot "$SHOT"
    problem=""
    for point in "$((left + 150 * scale)) $((top + 150 * scale)) FFFFFF" "$left $top AA0000" \
      "$((left + 640 * scale - 1)) $((top + 480 * scale - 1)) AA0000" "0 0 000000" \
      "$((rw - 1)) 0 000000" "0 $((rh - 1)) 000000" "$((rw - 1)) $((rh - 1)) 000000" \
      "$((left - 1)) $top 000000" "$left $((top - 1)) 000000" \
      "$((left + 640 * scale)) $((top + 480 * scale)) 000000"; do
      read -r px py want <<<"$point"
      got=$(e2e_pixel "$SHOT" $((wx + px)) $((wy + py)))
      [[ $got == "$want" ]] || problem="window pixel ($px, $py) is $got, expected $want"
    done
    [[ -z $problem ]] && break
    sleep 0.2
  done
  [[ -z $problem ]] || e2e_fail "resized to ${rw}x${rh}: $problem"
done

# SIGINT, which a script's background program inherits ignored, still arrives as an interrupt.
e2e_signal INT
e2e_wait_output "^interrupt$"
e2e_wait_exit
[[ $E2E_APP_STATUS -eq 0 ]] || e2e_fail "exit status $E2E_APP_STATUS after SIGINT"

# --- text mode -------------------------------------------------------------------------------
e2e_start "$BIN" text --until-click
e2e_wait_output "^ready 720 400$"
e2e_wait_window "KAV window host smoke"
read -r ww wh < <(e2e_window_size)
[[ "$ww $wh" == "1440 800" ]] || e2e_fail "text window is ${ww}x${wh}, expected 1440x800"
SHOT=$E2E_WORK/text.png
e2e_screenshot "$SHOT"
read -r wx wy < <(e2e_window_position)
# Row 3 holds C4h lines: with the ninth dot repeated they join across the 9-dot cells.
row3=$((3 * 16 + 7))
line=0
for x in $(seq 0 1 53); do
  [[ $(e2e_pixel "$SHOT" $((wx + x)) $((wy + row3 * 2))) == AAAAAA ]] && line=$((line + 1))
done
[[ $line -eq 54 ]] || e2e_fail "the C4h line has gaps in text mode ($line of 54 dots lit)"
E2E_SCREEN_W=720 E2E_SCREEN_H=400 e2e_click_screen 700 390
e2e_wait_output "^up 0 700 390$"
e2e_wait_exit
[[ $E2E_APP_STATUS -eq 0 ]] || e2e_fail "exit status $E2E_APP_STATUS after the click"

# The window's close button reaches the program as a close request.
e2e_start "$BIN"
e2e_wait_output "^ready"
e2e_wait_window "KAV window host smoke"
e2e_close_window
e2e_wait_output "^close$"
e2e_wait_exit
[[ $E2E_APP_STATUS -eq 0 ]] || e2e_fail "exit status $E2E_APP_STATUS after the close request"

# EGA graphics is 640x350: the window is twice that. SIGTERM ends it like SIGINT.
e2e_start "$BIN" ega
e2e_wait_output "^ready 640 350$"
e2e_wait_window "KAV window host smoke"
read -r ww wh < <(e2e_window_size)
[[ "$ww $wh" == "1280 700" ]] || e2e_fail "EGA window is ${ww}x${wh}, expected 1280x700"
e2e_signal TERM
e2e_wait_output "^interrupt$"
e2e_wait_exit
echo "window host: all checks passed"
