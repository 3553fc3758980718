#!/usr/bin/env bash
# The recovery directory on a full file system, then on a read-only one (small tmpfs mounts in a
# mount namespace of the test's own, so root only): kav says once, in the critical-error box and
# on standard error, that no copy can be kept and why; the editor goes on, and Save as still
# saves the work where the user wants it.
if [[ -z ${KAV_IN_OWN_MOUNTS:-} ]]; then
  [[ $(id -u) == 0 ]] || { echo "SKIPPED: mounting a small file system needs root" >&2; exit 77; }
  KAV_IN_OWN_MOUNTS=1 exec unshare --mount --propagation private bash "$0" "$@" ||
    { echo "SKIPPED: no mount namespace here" >&2; exit 77; }
fi
source "${E2E_HARNESS:-$(dirname "$0")/harness.sh}"
e2e_require_window_host
KAV=${KAV_BUILD_DIR:?}/editor/kav
e2e_start_xvfb
cd "$E2E_WORK" || e2e_fail "no work directory"
mkdir -p -m 0700 "$E2E_RECOVERY_DIR" "$E2E_WORK/state/kav" || e2e_fail "no recovery directory"
mount -t tmpfs -o size=16k,mode=0700 kav-recovery "$E2E_RECOVERY_DIR" ||
  e2e_skip "tmpfs cannot be mounted here"
trap 'umount -l "$E2E_RECOVERY_DIR" 2>/dev/null; e2e_cleanup' EXIT

# Cell (C, R) of the grid, pressed as a hand presses it.
press_cell() {
  local x y
  read -r x y < <(e2e_screen_to_window $((110 + 10 * $1)) $((27 + 10 * $2)))
  e2e_move "$x" "$y"
  e2e_press 1
  sleep 0.09
  e2e_release 1
}
start_kav() {
  e2e_start "$KAV"
  e2e_wait_window "KAV"
  e2e_wait_colour "$E2E_WORK/title.png" aaaaaa "no title text on the screen"
  e2e_key space
  e2e_wait_colour "$E2E_WORK/main.png" 00aaaa "no cyan desktop after the key"
}
# The critical-error box (its red title bar) comes up once and goes with Enter.
wait_box() {
  e2e_wait_colour "$E2E_WORK/box.png" aa0000 "no critical-error box for the $1 recovery directory"
  e2e_key Return
}

for case in full read-only; do
  if [[ $case == full ]]; then
    dd if=/dev/zero of="$E2E_RECOVERY_DIR/filler" bs=4k 2>/dev/null
    reason="No space left on device"
  else
    rm -f "$E2E_RECOVERY_DIR"/*
    mount -o remount,ro "$E2E_RECOVERY_DIR" || e2e_fail "cannot make the recovery directory read-only"
    reason="Read-only file system"
  fi
  mkdir -p "$E2E_WORK/$case" && cd "$E2E_WORK/$case" || e2e_fail "no directory for $case"
  start_kav
  press_cell 2 2
  wait_box "$case"
  press_cell 3 3
  press_cell 4 4
  sleep 0.3
  e2e_screenshot "$E2E_WORK/after.png"
  e2e_has_colour "$E2E_WORK/after.png" aa0000 && e2e_fail "the box came again on the $case directory"
  # Nothing else is lost: Save as writes the work.
  e2e_key alt+f
  e2e_key v
  sleep 0.3
  e2e_type "kept"
  e2e_key Return
  for ((i = 0; i < 100; i++)); do
    [[ -f KEPT.C ]] && break
    sleep 0.05
  done
  [[ -f KEPT.C ]] || e2e_fail "Save as did not save with the $case recovery directory"
  e2e_signal TERM
  e2e_wait_exit 10
  [[ $E2E_APP_STATUS == 0 ]] || e2e_fail "exit status $E2E_APP_STATUS"
  said=$(grep -c "no recovery copy can be kept in .*($reason)" "$E2E_APP_ERR")
  [[ $said == 1 ]] || e2e_fail "standard error said it $said times on the $case directory: $(cat "$E2E_APP_ERR")"
  [[ $("$KAV_BUILD_DIR/converter/kavconv" KEPT.C - | sed -n 5p) == "....#..........." ]] ||
    e2e_fail "KEPT.C lacks the last cell"
done
echo "kav: a full and a read-only recovery directory are said once each; the editor goes on and saves"
