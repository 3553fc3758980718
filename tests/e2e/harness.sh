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

# Skips when this build has no SDL window host (configured with KAV_WITH_SDL=OFF).
e2e_require_window_host() {
  e2e_require_tools
  [[ ${E2E_HAVE_WINDOW_HOST:-1} == 1 ]] || e2e_skip "this build has no window host (no SDL2)"
}

# Starts Xvfb on a free display between :90 and :199 and exports DISPLAY. Several tests may look
# for a display at the same time: Xvfb's own lock file decides, and a loser tries the next one.
# Usage: e2e_start_xvfb [WIDTHxHEIGHTxDEPTH]   (default 1600x1200x24)
e2e_start_xvfb() {
  local geometry=${1:-1600x1200x24} n tries
  local start=$((100 + RANDOM % 90))
  for ((tries = 0; tries < 110; tries++)); do
    n=$((90 + (start - 90 + tries) % 110))
    [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
    Xvfb ":$n" -screen 0 "$geometry" -nolisten tcp -noreset >"$E2E_WORK/xvfb.log" 2>&1 &
    E2E_XVFB_PID=$!
    local waited
    for ((waited = 0; waited < 100; waited++)); do
      if ! kill -0 "$E2E_XVFB_PID" 2>/dev/null; then break; fi
      if [[ -e /tmp/.X11-unix/X$n ]] && xdpyinfo -display ":$n" >/dev/null 2>&1; then
        export DISPLAY=":$n"
        e2e_log "Xvfb on $DISPLAY ($geometry)"
        return 0
      fi
      # Without xdpyinfo the socket has to do.
      if [[ -e /tmp/.X11-unix/X$n ]] && ! command -v xdpyinfo >/dev/null 2>&1; then
        sleep 0.2
        export DISPLAY=":$n"
        e2e_log "Xvfb on $DISPLAY ($geometry)"
        return 0
      fi
      sleep 0.05
    done
    kill -TERM "$E2E_XVFB_PID" 2>/dev/null
    wait "$E2E_XVFB_PID" 2>/dev/null
    E2E_XVFB_PID=""
  done
  e2e_fail "no free X display between :90 and :199"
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
  local name=$1 timeout=${2:-20}
  E2E_WINDOW=$(timeout "$timeout" xdotool search --sync --onlyvisible --name "$name" 2>/dev/null | head -n 1)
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

# Where a pixel of the emulated screen lies in the window (whole-number scale, centred): prints
# "WX WY" for the middle of the scaled pixel. Usage: e2e_screen_to_window X Y
e2e_screen_to_window() {
  local x=$1 y=$2 w h
  read -r w h < <(e2e_window_size)
  local sx=$((w / E2E_SCREEN_W)) sy=$((h / E2E_SCREEN_H))
  local s=$((sx < sy ? sx : sy))
  ((s < 1)) && s=1
  local left=$(((w - E2E_SCREEN_W * s) / 2)) top=$(((h - E2E_SCREEN_H * s) / 2))
  ((left < 0)) && left=0
  ((top < 0)) && top=0
  echo "$((left + x * s + s / 2)) $((top + y * s + s / 2))"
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
e2e_screenshot() { import -window root "$1" || e2e_fail "screenshot $1 failed"; }

# The colour at a point of a screenshot as RRGGBB. Usage: e2e_pixel FILE.png X Y
e2e_pixel() { convert "$1" -format "%[hex:p{$2,$3}]" info: | cut -c1-6; }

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
