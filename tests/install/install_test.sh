# `cmake --install --strip` into a fresh prefix puts exactly the listed files there, stripped;
# the desktop entry validates and the MIME type makes kav the handler of icon files alone, the
# man pages format without a warning, the icons show the application's icon file pixel for
# pixel, and the installed programs run.
# shellcheck shell=bash
set -uo pipefail
: "${KAV_BUILD_DIR:?}" "${KAV_SOURCE_DIR:?}" "${KAV_VERSION:?}" "${KAV_PROGRAMS:?}"
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
prefix=$(mktemp -d "${TMPDIR:-/tmp}/kav-install.XXXXXX")
trap 'rm -rf "$prefix" "$prefix.data" "$prefix.data.home" "$prefix.files"' EXIT
failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

# Stripped, as `make install` installs.
if ! env -u DESTDIR cmake --install "$KAV_BUILD_DIR" --strip --prefix "$prefix" >"$prefix.log" 2>&1; then
  cat "$prefix.log" >&2
  rm -f "$prefix.log"
  echo "FAILED: cmake --install" >&2
  exit 1
fi
rm -f "$prefix.log"

# The exact file list: nothing of the tests, benchmarks or build tools, nothing missing.
expected=$(cat "$here/expected_files.txt")
installed=$(cd "$prefix" && find . \( -type f -o -type l \) -printf '%P\n')
if ! diff <(sort <<<"$expected") <(sort <<<"$installed") >"$prefix.diff"; then
  fail "installed files differ from the list (< missing, > not expected):"
  cat "$prefix.diff" >&2
fi
rm -f "$prefix.diff"

# The installed programs and the SDL module carry no debug information or symbol table.
for binary in "$prefix"/bin/* "$prefix"/lib/kav/*.so; do
  sections=$(readelf -S -W "$binary" 2>&1) || fail "readelf cannot read $binary"
  ! grep -qE '\.(debug_info|symtab) ' <<<"$sections" || fail "${binary#"$prefix"/} is not stripped"
done

# The installed programs run from the prefix and say their version.
for name in $KAV_PROGRAMS; do
  out=$(env -u DISPLAY "$prefix/bin/$name" --version 2>&1) || fail "installed $name --version failed"
  [[ ${out%%$'\n'*} == "$name $KAV_VERSION" ]] || fail "installed $name --version: '$out'"
done

# The desktop entry: valid, and what a desktop needs to offer kav for icon files.
desktop=$prefix/share/applications/kav.desktop
if command -v desktop-file-validate >/dev/null; then
  report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $report"
  [[ -z $report ]] || fail "desktop-file-validate says: $report"
else
  fail "desktop-file-validate is not installed (scripts/install-deps test)"
fi
for line in 'Exec=kav %f' 'Icon=kav' 'Type=Application' 'MimeType=text/x-kav-icon;' \
  'StartupWMClass=Kav'; do
  grep -qxF "$line" "$desktop" || fail "kav.desktop lacks the line '$line'"
done
grep -q '^Categories=.*Graphics;' "$desktop" || fail "kav.desktop is not in the Graphics category"

# The MIME type: with the installed package in the MIME database, the desktop's own lookup
# (xdg-mime, through GIO) calls an icon file kav's, in either letter case, and a plain C file
# still plain C; kav is offered for the one and not the other. The database is built in a copy
# of its own, from the system's MIME types and the prefix's, so the prefix keeps exactly the
# listed files and no desktop entry installed on this machine (an older kav's) takes part.
if command -v update-mime-database >/dev/null && command -v xdg-mime >/dev/null &&
  command -v gio >/dev/null && [[ -f /usr/share/mime/packages/freedesktop.org.xml ]]; then
  data=$prefix.data
  mkdir -p "$data/mime/packages" "$data/applications" "$prefix.files"
  cp /usr/share/mime/packages/freedesktop.org.xml "$prefix/share/mime/packages/kav-icon.xml" \
    "$data/mime/packages/"
  cp "$desktop" "$data/applications/"
  update-mime-database "$data/mime" >/dev/null 2>&1 || fail "update-mime-database refused kav-icon.xml"
  cp "$KAV_SOURCE_DIR/tests/fixtures/editor/SMILE.C" "$prefix.files/SMILE.C"
  cp "$KAV_SOURCE_DIR/tests/fixtures/editor/SMILE.C" "$prefix.files/smile.c"
  printf '#include <stdio.h>\nint main(void) { puts("hello"); return 0; }\n' >"$prefix.files/hello.c"
  lookup() {
    XDG_DATA_DIRS=$data XDG_DATA_HOME=$data.home XDG_CONFIG_HOME=$data.home \
      XDG_CONFIG_DIRS=$data.home XDG_CURRENT_DESKTOP=GNOME \
      xdg-mime query "$@" 2>/dev/null
  }
  for file in SMILE.C smile.c; do
    type=$(lookup filetype "$prefix.files/$file")
    [[ $type == text/x-kav-icon ]] || fail "xdg-mime calls the icon file $file '$type'"
  done
  type=$(lookup filetype "$prefix.files/hello.c")
  [[ $type == text/x-csrc ]] || fail "xdg-mime calls a plain C file '$type', not text/x-csrc"
  [[ $(lookup default text/x-kav-icon) == kav.desktop ]] ||
    fail "kav is not the handler of its icon files"
  [[ $(lookup default text/x-csrc) != kav.desktop ]] || fail "kav took over plain C files"
  rm -rf "$data" "$data.home" "$prefix.files"
else
  fail "shared-mime-info, xdg-utils or gio is not installed (scripts/install-deps test)"
fi

# The man pages: no warning from man, a NAME line that whatis can index, the licence named.
if command -v man >/dev/null; then
  for name in $KAV_PROGRAMS; do
    page=$prefix/share/man/man1/$name.1
    warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [[ -z $warnings ]] || fail "man --warnings $name.1: $warnings"
    text=$(MANWIDTH=80 man -l "$page" 2>/dev/null | tr -s " ")
    grep -q "^ *$name - " <<<"$text" || fail "$name.1 has no NAME line '$name - ...'"
    tr "\n" " " <<<"$text" | tr -s " " | grep -q "MIT licence" || fail "$name.1 does not state the licence"
  done
else
  fail "man is not installed (scripts/install-deps test)"
fi

# The icons: each size square with an alpha channel, the icon file's pixels at scale size / 32
# in the middle half (black where set, white where clear), the bands beside it transparent.
# The icon's 64 values, left plane rows 0-31 then right plane rows 0-31.
mapfile -t values < <(sed -n '12,19p' "$KAV_SOURCE_DIR/data/KAVICON.C" | tr -d '\r ' | tr ',' '\n' |
  grep -o '^0x[0-9a-fA-F]*')
((${#values[@]} == 64)) || fail "data/KAVICON.C does not hold 64 values"
want=""
for ((row = 0; row < 32; ++row)); do
  for ((column = 0; column < 16; ++column)); do
    byte=$((${values[$(((column / 8) * 32 + row))]}))
    want+=$(((byte >> (7 - column % 8)) & 1))
  done
done
if command -v convert >/dev/null; then
  for size in 32 64 128 256; do
    png=$prefix/share/icons/hicolor/${size}x$size/apps/kav.png
    [[ -f $png ]] || continue
    read -r width height alpha < <(identify -format '%w %h %A\n' "$png" 2>/dev/null)
    [[ "$width $height" == "$size $size" ]] || fail "kav.png in ${size}x$size is ${width}x$height"
    [[ ${alpha,,} == blend || ${alpha,,} == true ]] || fail "kav.png ${size}x$size has no alpha"
    # One sample in the middle of each icon pixel: 1 for black, as PBM counts.
    got=$(convert "$png" -background white -flatten -sample 32x32 -crop 16x32+8+0 +repage \
      -colorspace gray -threshold 50% -compress none pbm:- |
      tail -n +3 | tr -dc '01')
    [[ $got == "$want" ]] || fail "kav.png ${size}x$size does not show data/KAVICON.C"
    corner=$(convert "$png" -format '%[fx:int(255*p{0,0}.a)] %[fx:int(255*p{0,'$((size - 1))'}.a)]' info:)
    [[ $corner == "0 0" ]] || fail "kav.png ${size}x$size: the band beside the icon is not clear"
  done
else
  fail "ImageMagick is not installed (scripts/install-deps test)"
fi

((failures == 0)) || exit 1
echo "install: $(wc -l <<<"$installed") files, as listed"
