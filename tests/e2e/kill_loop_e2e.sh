#!/usr/bin/env bash
# kav killed with SIGKILL at random moments while a script draws in the real window as a hand
# does (strokes cell by cell, presses of about 90 ms, the tool buttons), each kill followed by a
# new kav that offers the recovery copy back and recovers it. The copy a kill leaves must be the
# icon after the last step completed before the kill, or a state of the steps sent after it:
# never less. The script keeps its own model of the icon, step by step, to know those states.
#
# KAV_KILL_LOOP_KILLS sets the number of kills (default 40 a host); KAV_KILL_LOOP_SEED the
# random seed, which a failure prints.
source "${E2E_HARNESS:-$(dirname "$0")/harness.sh}"
e2e_require_window_host
KAV=${KAV_BUILD_DIR:?}/editor/kav
KAVCONV=$KAV_BUILD_DIR/converter/kavconv
KILLS=${KAV_KILL_LOOP_KILLS:-40}
SEED=${KAV_KILL_LOOP_SEED:-$((RANDOM * 32768 + RANDOM))}
RANDOM=$SEED
# Time kav may take to see a step's last event and keep it, after the script sent it.
GRACE_US=1000000
e2e_start_xvfb
cd "$E2E_WORK" || e2e_fail "no work directory"
e2e_log "seed $SEED, $KILLS kills"

BLANK=$(printf '%.0s.' {1..512})
now_us() { echo $((${EPOCHREALTIME/./})); }

# ---- the model: the icon as 512 characters, row by row, '#' set --------------------------
set_cell() { # STATE COLUMN ROW CHAR
  local at=$(($3 * 16 + $2))
  echo "${1:0:at}$4${1:at+1}"
}
transform() { # STATE TOOL
  local s=$1 out="" r row rev i
  case $2 in
    0) out="${s:16}................" ;; # shift up
    1) out="................${s:0:496}" ;; # shift down
    2) for ((r = 0; r < 32; r++)); do out+="${s:r*16+1:15}."; done ;;
    3) for ((r = 0; r < 32; r++)); do out+=".${s:r*16:15}"; done ;;
    4) for ((r = 0; r < 32; r++)); do
      row=${s:r*16:16} rev=""
      for ((i = 15; i >= 0; i--)); do rev+=${row:i:1}; done
      out+=$rev
    done ;;
    5) for ((r = 31; r >= 0; r--)); do out+=${s:r*16:16}; done ;;
    6) out=$(tr '.#' '#.' <<<"$s") ;;
    7) out=$BLANK ;;
  esac
  echo "$out"
}

# ---- the window -----------------------------------------------------------------------------
# Window pixels for screen pixels, found once a run: SCALE, LEFT, TOP.
measure_window() {
  local w h sx sy
  read -r w h < <(e2e_window_size)
  sx=$((w / E2E_SCREEN_W)) sy=$((h / E2E_SCREEN_H))
  SCALE=$((sx < sy ? sx : sy))
  ((SCALE < 1)) && SCALE=1
  LEFT=$(((w - E2E_SCREEN_W * SCALE) / 2)) TOP=$(((h - E2E_SCREEN_H * SCALE) / 2))
  read -r WINDOW_X WINDOW_Y < <(e2e_window_position)
}
at_screen() { echo $((LEFT + $1 * SCALE + SCALE / 2)) $((TOP + $2 * SCALE + SCALE / 2)); }
move_to() { # SCREEN_X SCREEN_Y
  local x y
  read -r x y < <(at_screen "$1" "$2")
  xdotool mousemove --window "$E2E_WINDOW" "$x" "$y"
}
cell_x() { echo $((110 + 10 * $1)); }
cell_y() { echo $((27 + 10 * $1)); }

# ---- the drawing hand, in the background: every state it sends is logged before it is sent
# ("S time state"), the end of each step after its last event ("E time").
draw() { # STATE LOG
  local s=$1 log=$2 row column length step ink k c tool
  while :; do
    if ((RANDOM % 4)); then
      row=$((RANDOM % 32)) column=$((RANDOM % 16)) length=$((1 + RANDOM % 6))
      step=$((RANDOM % 2 ? 1 : -1))
      [[ ${s:row*16+column:1} == . ]] && ink='#' || ink=.
      for ((k = 0; k < length; k++)); do
        c=$((column + k * step))
        ((c < 0 || c > 15)) && break
        s=$(set_cell "$s" "$c" "$row" "$ink")
        echo "S $(now_us) $s" >>"$log"
        move_to "$(cell_x "$c")" "$(cell_y "$row")"
        ((k == 0)) && xdotool mousedown 1
        sleep 0.045
      done
      sleep 0.05
      xdotool mouseup 1
    else
      tool=$((RANDOM % 8))
      move_to 307 $((91 + 24 * tool))
      xdotool mousedown 1
      sleep 0.09
      s=$(transform "$s" "$tool")
      echo "S $(now_us) $s" >>"$log"
      xdotool mouseup 1
    fi
    echo "E $(now_us)" >>"$log"
    sleep "0.0$((RANDOM % 10))"
  done
}

# ---- one life of kav ------------------------------------------------------------------------
# The newest copy in the recovery directory, by the time it says (milliseconds); and its icon
# as 512 characters, BLANK when there is none.
newest_copy() {
  local copy newest="" newest_at=-1 at
  for copy in "$E2E_RECOVERY_DIR"/*.C; do
    [[ -f $copy ]] || continue
    at=$(sed -n 's/^   at: \([0-9]*\).*/\1/p' "$copy" 2>/dev/null | tr -d '\r')
    [[ -n $at ]] || continue # gone while it was looked at
    ((at > newest_at)) && newest_at=$at newest=$copy
  done
  echo "$newest"
}
newest_copy_state() {
  local newest
  newest=$(newest_copy)
  if [[ -z $newest ]]; then
    echo "$BLANK"
    return
  fi
  "$KAVCONV" "$newest" - | tr -d '\n' || e2e_fail "the copy $newest is no icon file"
}
copy_count() { compgen -G "$E2E_RECOVERY_DIR/*.C" | wc -l; }

start_and_recover() { # EXPECTED_STATE
  e2e_start "$KAV"
  e2e_wait_window "KAV"
  e2e_wait_colour "$E2E_WORK/title.png" aaaaaa "no title text on the screen"
  e2e_key space
  e2e_wait_colour "$E2E_WORK/main.png" 00aaaa "no cyan desktop after the key"
  measure_window
  (($(copy_count) > 0)) || return 0
  # The offer stands with the pointer on RECOVER; the button's face, left of its label.
  local fx fy offered
  read -r fx fy < <(at_screen 113 124)
  e2e_wait_pixel "$E2E_WORK/offer.png" $((WINDOW_X + fx)) $((WINDOW_Y + fy)) aaaaaa 20
  offered=$(newest_copy)
  move_to 143 130
  xdotool mousedown 1
  sleep 0.09
  xdotool mouseup 1
  # Recovered: this kav's own copy is written, then the one offered goes.
  local i
  for ((i = 0; i < 200; i++)); do
    [[ ! -e $offered && $(newest_copy_state) == "$1" ]] && return 0
    sleep 0.02
  done
  e2e_fail "RECOVER did not bring the copy back (seed $SEED)"
}

state=$BLANK
whole=0 behind_most=0 states_total=0
for ((kill = 1; kill <= KILLS; kill++)); do
  start_and_recover "$state"
  log=$E2E_WORK/steps.$kill.log
  echo "S $(now_us) $state" >"$log"
  echo "E $(now_us)" >>"$log"
  draw "$state" "$log" &
  hand=$!
  sleep "$((RANDOM % 2)).$((RANDOM % 10))$((RANDOM % 10))"
  killed_at=$(now_us)
  kill -KILL "$E2E_APP_PID"
  kill -KILL "$hand" 2>/dev/null
  wait "$hand" 2>/dev/null
  wait "$E2E_APP_PID" 2>/dev/null
  E2E_APP_PID=""
  xdotool mouseup 1 2>/dev/null # a stroke's button, held when the hand stopped
  # The server drops the window of the killed kav a moment later; the next kav's is another.
  for ((i = 0; i < 100; i++)); do
    xdotool getwindowname "$E2E_WINDOW" >/dev/null 2>&1 || break
    sleep 0.02
  done
  got=$(newest_copy_state)

  # The states the copy may hold: from the one after the last step that ended in time for kav
  # to keep it, up to the last one sent before the kill.
  mapfile -t lines <"$log"
  lowest=0 highest=0 index=-1 last_state=-1
  declare -a states=()
  for line in "${lines[@]}"; do
    read -r kind time rest <<<"$line"
    ((time > killed_at)) && break
    if [[ $kind == S ]]; then
      states+=("$rest")
      last_state=$((${#states[@]} - 1))
    elif ((time + GRACE_US <= killed_at)); then
      lowest=$last_state
    fi
  done
  highest=$last_state
  for ((i = highest; i >= lowest; i--)); do
    [[ ${states[i]} == "$got" ]] && index=$i && break
  done
  if ((index < 0)); then
    for ((i = lowest - 1; i >= 0; i--)); do [[ ${states[i]} == "$got" ]] && break; done
    e2e_fail "kill $kill lost work: the copy holds state $i, the last kept step left state $lowest (of $highest sent); seed $SEED"
  fi
  # How many of the states sent before the kill the copy lacks: only those of the step in
  # progress, or of steps that ended too shortly before the kill for kav to see their end.
  behind=$((highest - index))
  ((behind == 0)) && whole=$((whole + 1))
  ((behind > behind_most)) && behind_most=$behind
  states_total=$((states_total + highest))
  state=$got
done
leftover=$(copy_count)
((leftover <= 2)) || e2e_fail "$leftover copies piled up in the recovery directory"
echo "kill loop: $KILLS SIGKILLs, $states_total states drawn; the copy held every state sent before the kill $whole times, else at most $behind_most states behind (the step in progress); no kill lost a completed step (seed $SEED)"
