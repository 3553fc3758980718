#!/usr/bin/env bash
# The window host (KAV_HOST) types what the keyboard's layout says, as a plain X client with an
# input method does: keys pressed by their place on a PC keyboard (keycodes) at a person's pace,
# under us, de, fr, gb, dvorak, us-intl and a layout of two groups, one program running while the
# layout changes under it. AltGr gives the third level (de AltGr+Q is @, not q and not Alt+Q),
# dead keys put their accent on the next letter or, before Space, type it alone, and the second
# group comes out in small letters.
source "${E2E_HARNESS:-$(dirname "$0")/harness.sh}"
e2e_require_window_host
BIN=${E2E_BIN_DIR:?}/window_host_smoke
PRESS=${E2E_BIN_DIR:?}/x11_press_keys
[[ -x $PRESS ]] || e2e_skip "no x11_press_keys (libxcb-xtest was missing at build time)"
command -v setxkbmap >/dev/null || e2e_skip "setxkbmap is not installed (scripts/install-deps test)"
e2e_start_xvfb 1600x1200x24

# PC keycodes: 10-19 the digits 1-0, 20 the key right of 0, 21 the next one, 24-35 the row from Q,
# 38-48 from A, 49 the key left of 1, 51 the one above Enter, 52-61 from Z, 65 Space, 94 the key
# left of Z (105-key keyboards), 50 left Shift, 66 Caps Lock, 108 right Alt (AltGr).
# Strokes join their keys by "+": 108+24 is AltGr+Q. What the program should get, one per stroke
# that types: text as it is, "key NAME" for a key.
layouts=(
  "-layout us|24 50+24 50+11 48 50+48 51 49 50+49|q Q @ ' \" \\ \` ~"
  "-layout de|108+24 108+16 108+17 108+18 108+19 108+20 108+35 108+94 29 52 50+11 50+35 108+26 50+49 66 24 50+24 108+24 66 49 65 21 26 50+21 50+30|@ { [ ] } \\ ~ | z y \" * € ° Q q @ ^ é Ù"
  "-layout fr|108+11 108+12 108+13 108+14 108+15 108+16 108+17 108+18 108+19 108+20 108+21 24 10 50+10 34 26 50+34 26 34 65|~ # { [ | \` \\ ^ @ ] } a & 1 ê ë ^"
  "-layout gb|50+11 50+12 51 50+51 50+48 49 50+49 108+13|\" £ # ~ @ \` ¬ €"
  "-layout us -variant dvorak|24 25 26 27 50+24 52 53 50+26|' , . p \" ; q >"
  "-layout us -variant intl|48 65 48 26 50+48 30 49 65 50+49 57 50+15 65 108+30 50+48 65 108+24 48 54 50+48 50+26 48 24 48 23|' é ü \` ñ ^ ú \" ä ç Ë key tab"
  "-layout us,de -option grp:caps_toggle|29 66 29 52 50+29 108+24 66 29 50+29|y z y Z @ y Y"
)

setxkbmap -layout us -option "" || e2e_fail "setxkbmap cannot set a layout"
e2e_start "$BIN"
e2e_wait_output "^ready 640 480$"
e2e_wait_window "KAV window host smoke"

escapes=0
for row in "${layouts[@]}"; do
  IFS='|' read -r layout strokes expected <<<"$row"
  # shellcheck disable=SC2086 # the layout's words are setxkbmap's arguments
  setxkbmap -option "" $layout || e2e_fail "setxkbmap $layout failed"
  from=$(($(wc -l <"$E2E_APP_OUT") + 1))
  # shellcheck disable=SC2086 # one argument per stroke
  "$PRESS" $strokes 9 || e2e_fail "$layout: could not press the keys"
  # The last stroke, Escape, has arrived: so has everything before it.
  ((escapes += 1))
  for ((i = 0; i < 200 && $(grep -c '^key escape ' "$E2E_APP_OUT") < escapes; i++)); do sleep 0.05; done
  got=$(tail -n +"$from" "$E2E_APP_OUT" | grep -E '^(text|key) ' | grep -v '^key escape ' |
    sed -E 's/^text //; s/^(key [a-z]+) .*/\1/' | paste -s -d' ')
  [[ $got == "$expected" ]] || e2e_fail "$layout: typed '$got', not '$expected'"
done
setxkbmap -layout us -option ""
echo "keyboard layouts: all checks passed"
