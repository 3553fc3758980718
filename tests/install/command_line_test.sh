# --help and --version of every program: only those exact words answer, on standard output with
# exit code 0 and before kav opens any window; other words that look like options are usage
# errors.
# shellcheck shell=bash
set -uo pipefail
: "${KAV_BUILD_DIR:?}" "${KAV_VERSION:?}" "${KAV_PROGRAMS:?}"
work=$(mktemp -d "${TMPDIR:-/tmp}/kav-command-line.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

program_path() {
  case $1 in
    kav) echo "$KAV_BUILD_DIR/editor/kav" ;;
    glyphin) echo "$KAV_BUILD_DIR/loader/glyphin" ;;
    kavconv) find "$KAV_BUILD_DIR" -name kavconv -type f -perm -u+x | head -n 1 ;;
  esac
}

# Runs a program with no display at all (kav must not need one to answer) in the work directory.
run() {
  (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY "$@" >"$work/out" 2>"$work/err" </dev/null)
  echo $? >"$work/code"
}

for name in $KAV_PROGRAMS; do
  program=$(program_path "$name")
  [[ -x $program ]] || { fail "$name is not built ($program)"; continue; }
  for option in --help --version; do
    run "$program" "$option"
    [[ $(cat "$work/code") == 0 ]] || fail "$name $option: exit code $(cat "$work/code")"
    [[ ! -s $work/err ]] || fail "$name $option wrote to standard error: $(head -c 300 "$work/err")"
    [[ $(tail -c 1 "$work/out" | od -An -c | tr -d ' ') == '\n' ]] ||
      fail "$name $option: the answer does not end with a line end"
    first=$(head -n 1 "$work/out")
    case $option in
      --help) want="Usage: $name" ;;
      --version) want="$name $KAV_VERSION" ;;
    esac
    [[ $first == "$want"* ]] || fail "$name $option: first line '$first', not '$want...'"
    if [[ $option == --version && $first != "$want" ]]; then
      fail "$name --version: first line '$first', not exactly '$want'"
    fi
  done
done

kav=$(program_path kav)
# kav: the answer comes wherever the word stands, /NOMOUSE beside it changes nothing.
run "$kav" /NOMOUSE --version
[[ $(cat "$work/code") == 0 && $(head -n 1 "$work/out") == "kav $KAV_VERSION" ]] ||
  fail "kav /NOMOUSE --version did not answer"
# Words near the options are options kav does not know, and two files are one too many: one
# line and a pointer to --help on standard error, exit code 1, before any window.
for words in -h --HELP --versions -version "--bogus smile" "a b c"; do
  read -ra arguments <<<"$words"
  run "$kav" "${arguments[@]}"
  [[ $(cat "$work/code") == 1 ]] || fail "kav $words: exit code $(cat "$work/code"), not 1"
  [[ $(wc -l <"$work/err") == 2 && $(tail -n 1 "$work/err") == "Try 'kav --help'." ]] ||
    fail "kav $words: standard error says '$(cat "$work/err")'"
  [[ $(head -n 1 "$work/err") == "kav: "* ]] || fail "kav $words: no 'kav: ' before the fault"
  ! grep -q "window" "$work/err" || fail "kav $words went on to its window"
  [[ ! -s $work/out && ! -e $work/KAV.CFG ]] || fail "kav $words ran"
done
run "$kav" --bogus
[[ $(head -n 1 "$work/err") == "kav: unknown option '--bogus'" ]] ||
  fail "kav --bogus says '$(head -n 1 "$work/err")'"
# A file goes on to the window, which cannot open here.
run "$kav" /nomouse -- smile
grep -q "cannot open a window" "$work/err" || fail "kav /nomouse -- smile did not go on: $(cat "$work/err")"

# The version of the programs is the version of the project and of its Debian package.
if [[ -f ${KAV_SOURCE_DIR:?}/debian/changelog ]]; then
  package_version=$(head -n 1 "$KAV_SOURCE_DIR/debian/changelog" | sed -n 's/^kav (\([^-)]*\).*/\1/p')
  [[ $package_version == "$KAV_VERSION" ]] ||
    fail "debian/changelog says version '$package_version', the project $KAV_VERSION"
fi

((failures == 0)) || exit 1
echo "command line: ${KAV_PROGRAMS// /, } answer --help and --version"
