# --help and --version of every program: only those exact words answer, on standard output with
# exit code 0 and before kav opens any window; words near them keep their old meaning.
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
# Words near the options are not options: kav goes on to open its window, which fails here.
for word in -h --HELP --versions -version; do
  run "$kav" "$word"
  if [[ $(cat "$work/code") == 0 ]] || ! grep -q "cannot open a window" "$work/err"; then
    fail "kav $word: expected the run to go on to its window (code $(cat "$work/code"))"
  fi
  [[ ! -e $work/KAV.CFG ]] || fail "kav $word wrote KAV.CFG"
done

# The version of the programs is the version of the project and of its Debian package.
if [[ -f ${KAV_SOURCE_DIR:?}/debian/changelog ]]; then
  package_version=$(head -n 1 "$KAV_SOURCE_DIR/debian/changelog" | sed -n 's/^kav (\([^-)]*\).*/\1/p')
  [[ $package_version == "$KAV_VERSION" ]] ||
    fail "debian/changelog says version '$package_version', the project $KAV_VERSION"
fi

((failures == 0)) || exit 1
echo "command line: ${KAV_PROGRAMS// /, } answer --help and --version"
