# Helpers for the real-window tests: a private Xvfb display, the program under test started on
# it, xdotool to drive its window, ImageMagick to take screenshots, and cleanup on exit.
# Source it from a *_e2e.sh script:
#
#   source "${E2E_HARNESS:-$(dirname "$0")/harness.sh}"
#   e2e_require_window_host
#   e2e_start_xvfb
#   e2e_start "$E2E_BIN_DIR/window_host_smoke"
#   e2e_wait_window "KAV window host smoke"
#   e2e_click_screen 150 120          # a pixel of the emulated screen
#   e2e_wait_output "^up 0 150 120$"
#
# A script exits 77 for "skipped" (ctest's SKIP_RETURN_CODE), 1 with a message on failure.
# shellcheck shell=bash

set -uo pipefail

E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/kav-e2e.XXXXXX")
E2E_XVFB_PID=""
E2E_APP_PID=""
E2E_APP_OUT="$E2E_WORK/app.out"
E2E_APP_ERR="$E2E_WORK/app.err"
E2E_WINDOW=""
# The emulated screen's size, for e2e_click_screen and friends (640x480 VGA graphics).
E2E_SCREEN_W=${E2E_SCREEN_W:-640}
E2E_SCREEN_H=${E2E_SCREEN_H:-480}
# Recovery copies of unsaved work go into the test's own directory, never the user's.
export XDG_STATE_HOME="$E2E_WORK/state"
E2E_RECOVERY_DIR="$XDG_STATE_HOME/kav/recovery"

e2e_log() { echo "e2e: $*" >&2; }

e2e_skip() {
  echo "SKIPPED: $*" >&2
  exit 77
}

e2e_fail() {
  echo "FAILED: $*" >&2
  if [[ -s $E2E_APP_OUT ]]; then
    echo "--- program output (last 30 lines) ---" >&2
    tail -n 30 "$E2E_APP_OUT" >&2
  fi
  if [[ -s $E2E_APP_ERR ]]; then
    echo "--- program errors ---" >&2
    tail -n 30 "$E2E_APP_ERR" >&2
  fi
  exit 1
}

e2e_cleanup() {
  if [[ -n $E2E_APP_PID ]] && kill -0 "$E2E_APP_PID" 2>/dev/null; then
    kill -TERM "$E2E_APP_PID" 2>/dev/null
    sleep 0.2
    kill -KILL "$E2E_APP_PID" 2>/dev/null
  fi
  if [[ -n $E2E_XVFB_PID ]]; then
    kill -TERM "$E2E_XVFB_PID" 2>/dev/null
    wait "$E2E_XVFB_PID" 2>/dev/null
  fi
  if [[ -n ${E2E_KEEP:-} ]]; then
    e2e_log "kept $E2E_WORK"
  else
    rm -rf "$E2E_WORK"
  fi
}
trap e2e_cleanup EXIT

# Skips unless Xvfb, xdotool and ImageMagick's import are installed.
e2e_require_tools() {
  local tool
  for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null 2>&1 ||
      e2e_skip "$tool is not installed (scripts/install-deps test installs it)"
  done
}

# Skips when this build has no window host (configured without SDL2 and without XCB).
e2e_require_window_host() {
  e2e_require_tools
  [[ ${E2E_HAVE_WINDOW_HOST:-1} == 1 ]] || e2e_skip "this build has no window host (neither SDL2 nor XCB)"
}

# Starts Xvfb on a display of its own and exports DISPLAY. Xvfb picks the display itself
# (-displayfd: the first number whose lock it can take) and writes its number once it accepts
# connections, so tests running side by side never share a display, and stale sockets or lock
# files of a crashed server do not get in the way.
# Usage: e2e_start_xvfb [WIDTHxHEIGHTxDEPTH]   (default 1600x1200x24)
e2e_start_xvfb() {
  local geometry=${1:-1600x1200x24} number_file="$E2E_WORK/xvfb.display" n="" waited
  : >"$number_file"
  Xvfb -displayfd 3 -screen 0 "$geometry" -nolisten tcp -noreset \
    3>"$number_file" >"$E2E_WORK/xvfb.log" 2>&1 &
  E2E_XVFB_PID=$!
  for ((waited = 0; waited < 300; waited++)); do # 15 s
    # A complete line (read succeeds only with its newline) holding the number.
    if read -r n <"$number_file" && [[ $n =~ ^[0-9]+$ ]]; then
      export DISPLAY=":$n"
      e2e_log "Xvfb on $DISPLAY ($geometry)"
      return 0
    fi
    kill -0 "$E2E_XVFB_PID" 2>/dev/null || break
    sleep 0.05
  done
  echo "--- Xvfb said ---" >&2
  tail -n 20 "$E2E_WORK/xvfb.log" >&2
  kill -TERM "$E2E_XVFB_PID" 2>/dev/null
  E2E_XVFB_PID=""
  e2e_fail "Xvfb did not start (geometry $geometry)"
}

# Starts a program in the background on the display; its output goes to $E2E_APP_OUT and
# $E2E_APP_ERR. Usage: e2e_start PROGRAM [ARGS...]
e2e_start() {
  [[ -x $1 ]] || e2e_fail "no program $1 (is it built?)"
  "$@" >"$E2E_APP_OUT" 2>"$E2E_APP_ERR" &
  E2E_APP_PID=$!
}

# Waits until a visible window whose name matches exists; sets E2E_WINDOW.
# Usage: e2e_wait_window NAME [TIMEOUT_SECONDS]
e2e_wait_window() {
  local name=$1 timeout=${2:-20} deadline
  deadline=$((SECONDS + timeout))
  E2E_WINDOW=""
  # One look at a time, not xdotool's --sync: a window that goes while xdotool looks at it (the
  # last program's, which the server drops when that program has ended) makes xdotool die of
  # BadWindow, which would end the whole wait.
  while [[ -z $E2E_WINDOW ]] && ((SECONDS <= deadline)); do
    E2E_WINDOW=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -n 1)
    [[ -n $E2E_WINDOW ]] || sleep 0.05
  done
  [[ -n $E2E_WINDOW ]] || e2e_fail "no window named '$name' within ${timeout}s"
  # Without a window manager the window gets the focus only when asked.
  xdotool windowfocus --sync "$E2E_WINDOW" 2>/dev/null || xdotool windowfocus "$E2E_WINDOW" 2>/dev/null
  sleep 0.2
}

# The window's size: prints "WIDTH HEIGHT".
e2e_window_size() {
  xdotool getwindowgeometry --shell "$E2E_WINDOW" | awk -F= '/^WIDTH/{w=$2} /^HEIGHT/{h=$2} END{print w, h}'
}

# The window's top-left corner on the display: prints "X Y".
e2e_window_position() {
  xdotool getwindowgeometry --shell "$E2E_WINDOW" | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} END{print x, y}'
}

# Where a pixel of the emulated screen lies in the window (whole-number scale per axis of the
# mode's pixel shape E2E_ASPECT_X by E2E_ASPECT_Y, centred; square when the window is too small
# for one shaped pixel): prints "WX WY" for the middle of the scaled pixel.
# Usage: e2e_screen_to_window X Y
e2e_screen_to_window() {
  local x=$1 y=$2 w h ax=${E2E_ASPECT_X:-1} ay=${E2E_ASPECT_Y:-1}
  read -r w h < <(e2e_window_size)
  local sx=$((w / (E2E_SCREEN_W * ax))) sy=$((h / (E2E_SCREEN_H * ay)))
  local s=$((sx < sy ? sx : sy))
  if ((s < 1)); then
    sx=$((w / E2E_SCREEN_W)) sy=$((h / E2E_SCREEN_H))
    s=$((sx < sy ? sx : sy))
    ((s < 1)) && s=1
    ax=1 ay=1
  fi
  local px=$((s * ax)) py=$((s * ay))
  local left=$(((w - E2E_SCREEN_W * px) / 2)) top=$(((h - E2E_SCREEN_H * py) / 2))
  ((left < 0)) && left=0
  ((top < 0)) && top=0
  echo "$((left + x * px + px / 2)) $((top + y * py + py / 2))"
}

# Mouse moves and clicks at window coordinates. BUTTON is xdotool's: 1 left, 3 right.
e2e_move() { xdotool mousemove --window "$E2E_WINDOW" "$1" "$2"; }
e2e_click() { xdotool mousemove --window "$E2E_WINDOW" "$1" "$2" click "${3:-1}"; }
e2e_press() { xdotool mousedown "${1:-1}"; }
e2e_release() { xdotool mouseup "${1:-1}"; }

# The same at pixels of the emulated screen.
e2e_move_screen() {
  local wx wy
  read -r wx wy < <(e2e_screen_to_window "$1" "$2")
  e2e_move "$wx" "$wy"
}
e2e_click_screen() {
  local wx wy
  read -r wx wy < <(e2e_screen_to_window "$1" "$2")
  e2e_click "$wx" "$wy" "${3:-1}"
}

# Keys by xdotool's names ("alt+f", "Escape", "ctrl+c", "ctrl+Pause") and typed text.
e2e_key() { xdotool key --window "$E2E_WINDOW" --clearmodifiers "$@"; }
e2e_type() { xdotool type --window "$E2E_WINDOW" --delay 30 "$1"; }

# The window's close button, as a window manager would press it (Xvfb has none).
e2e_close_window() {
  local tool=${E2E_BIN_DIR:-$(dirname "${BASH_SOURCE[0]}")}/x11_close_request
  [[ -x $tool ]] || e2e_skip "x11_close_request is not built (no X11 headers)"
  "$tool" "$E2E_WINDOW" || e2e_fail "could not ask the window to close"
}

# A screenshot of the whole display. Usage: e2e_screenshot FILE.png
# import can fail on a window that a window manager reframes or maps at that moment: taken again.
e2e_screenshot() {
  local i
  for ((i = 0; i < 3; i++)); do
    import -window root "$1" 2>"$E2E_WORK/import.err" && return 0
    sleep 0.2
  done
  e2e_fail "screenshot $1 failed: $(cat "$E2E_WORK/import.err")"
}

# Whether a screenshot shows a colour anywhere. Usage: e2e_has_colour FILE.png RRGGBB
# grep reads the whole histogram: one that stops at the first match (-q) can leave convert to die
# of a closed pipe, which pipefail reports as no match (seen with a window manager's many colours).
e2e_has_colour() { convert "$1" -format %c histogram:info: | grep -i "#$2" >/dev/null; }
# Screenshots until the display shows a colour somewhere. Usage: e2e_wait_colour FILE RRGGBB WHAT
e2e_wait_colour() {
  local i
  for ((i = 0; i < 100; i++)); do
    e2e_screenshot "$1"
    e2e_has_colour "$1" "$2" && return 0
    sleep 0.2
  done
  e2e_fail "$3"
}

# The colour at a point of a screenshot as RRGGBB. Usage: e2e_pixel FILE.png X Y
e2e_pixel() { convert "$1" -format "%[hex:p{$2,$3}]" info: | cut -c1-6; }

# Takes screenshots until the point shows the colour (the program may print what it did a
# moment before the window shows it). Usage: e2e_wait_pixel FILE.png X Y RRGGBB [TIMEOUT_SECONDS]
e2e_wait_pixel() {
  local file=$1 x=$2 y=$3 want=${4^^} timeout=${5:-10} got="" i
  for ((i = 0; i < timeout * 5; i++)); do
    e2e_screenshot "$file"
    got=$(e2e_pixel "$file" "$x" "$y")
    [[ ${got^^} == "$want" ]] && return 0
    sleep 0.2
  done
  e2e_fail "display pixel ($x, $y) is $got, not $want, after ${timeout}s"
}

# Takes screenshots until a region of the display is the same as (or differs from) the same
# region of a reference screenshot; the last screenshot stays in FILE.png.
# Usage: e2e_wait_region same|differ REFERENCE.png GEOMETRY FILE.png [TIMEOUT_SECONDS]
#   GEOMETRY is ImageMagick's WxH+X+Y.
e2e_wait_region() {
  local want=$1 reference=$2 crop=$3 file=$4 timeout=${5:-10} i differing=""
  convert "$reference" -crop "$crop" +repage "$file.ref.png" || e2e_fail "cannot crop $reference"
  for ((i = 0; i < timeout * 5; i++)); do
    e2e_screenshot "$file"
    convert "$file" -crop "$crop" +repage "$file.crop.png" || e2e_fail "cannot crop $file"
    differing=$(compare -metric AE "$file.ref.png" "$file.crop.png" null: 2>&1)
    differing=${differing%% *}
    if [[ $want == same && $differing == 0 ]] || [[ $want == differ && $differing != 0 ]]; then
      return 0
    fi
    sleep 0.2
  done
  e2e_fail "region $crop: $differing pixels differ from $reference after ${timeout}s (wanted $want)"
}

# Waits until the program's output has a line matching the extended regex.
# Usage: e2e_wait_output REGEX [TIMEOUT_SECONDS]
e2e_wait_output() {
  local pattern=$1 timeout=${2:-10} i
  for ((i = 0; i < timeout * 20; i++)); do
    grep -Eq -- "$pattern" "$E2E_APP_OUT" 2>/dev/null && return 0
    kill -0 "$E2E_APP_PID" 2>/dev/null || {
      grep -Eq -- "$pattern" "$E2E_APP_OUT" 2>/dev/null && return 0
      e2e_fail "the program ended without printing /$pattern/"
    }
    sleep 0.05
  done
  e2e_fail "no output line matching /$pattern/ within ${timeout}s"
}

# Waits for the program to end; sets E2E_APP_STATUS. Usage: e2e_wait_exit [TIMEOUT_SECONDS]
e2e_wait_exit() {
  local timeout=${1:-10} i
  for ((i = 0; i < timeout * 20; i++)); do
    if ! kill -0 "$E2E_APP_PID" 2>/dev/null; then
      wait "$E2E_APP_PID"
      E2E_APP_STATUS=$?
      E2E_APP_PID=""
      return 0
    fi
    sleep 0.05
  done
  e2e_fail "the program did not end within ${timeout}s"
}

# Sends a signal to the program. Usage: e2e_signal INT|TERM
e2e_signal() { kill -s "$1" "$E2E_APP_PID"; }
