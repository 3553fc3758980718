#!/usr/bin/env bash
# scripts/check-layers on a small made-up tree: each case adds one file with one include and says
# whether the check must pass it or name the fault. The tree holds a header in every layer and a
# private one in toolkit/, so each case stands alone.
set -uo pipefail
check=${KAV_SOURCE_DIR:-$(dirname "$0")/../..}/scripts/check-layers
work=$(mktemp -d "${TMPDIR:-/tmp}/kav-layers.XXXXXX")
trap 'rm -rf "$work"' EXIT

# file | include (or "cmake:" and a line of a CMakeLists.txt) | "ok" or a piece of the message
cases=(
  'toolkit/menu.cpp|"platform/pc/host.h"|ok'
  'toolkit/menu.cpp|"platform/dos/dos_files.h"|ok'
  'platform/console_fonts/psf_font.cpp|"platform/dos/dos_files.h"|ok'
  'platform/hosts/sdl_host.cpp|"platform/pc/host.h"|ok'
  'platform/pc/machine.cpp|"platform/hosts/headless_host.h"|platform/pc/ includes platform/hosts/headless_host.h'
  'platform/dos/dos_files.cpp|"platform/pc/host.h"|platform/dos/ includes platform/pc/host.h'
  'platform/hosts/sdl_host.cpp|"platform/dos/dos_files.h"|platform/hosts/ includes platform/dos/dos_files.h'
  'icon/reader.cpp|"platform/pc/host.h"|icon/ includes platform/pc/host.h'
  'loader/main.cpp|"platform/hosts/headless_host.h"|loader/ includes platform/hosts/headless_host.h'
  'toolkit/menu.cpp|"toolkit/private/stack.h"|ok'
  'toolkit/private/stack.cpp|"stack.h"|ok'
  'editor/grid.cpp|"toolkit/toolkit.h"|ok'
  'editor/grid.cpp|"icon/icon_bitmap.h"|ok'
  'loader/main.cpp|"icon/icon_bitmap.h"|ok'
  'platform/hosts/sdl_host.cpp|<SDL.h>|ok'
  'platform/hosts/x11_host_keys.cpp|<xcb/xcb.h>|ok'
  'platform/console_fonts/linux_console_font.cpp|<linux/kd.h>|ok'
  'platform/hosts/web_host_input.cpp|<emscripten/html5.h>|ok'
  'tests/editor/grid_test.cpp|"toolkit/private/stack.h"|ok'
  'tests/e2e/close.c|<X11/Xlib.h>|ok'
  'bench/bench_x.cpp|"editor/editor.h"|ok'
  'data/icon_png.cpp|"icon/icon_bitmap.h"|ok'
  'platform/pc/machine.cpp|"toolkit/toolkit.h"|platform/pc/ includes toolkit/toolkit.h'
  'toolkit/menu.cpp|"editor/editor.h"|toolkit/ includes editor/editor.h'
  'toolkit/menu.cpp|"icon/icon_bitmap.h"|toolkit/ includes icon/icon_bitmap.h'
  'icon/reader.cpp|"toolkit/toolkit.h"|icon/ includes toolkit/toolkit.h'
  'loader/main.cpp|"toolkit/toolkit.h"|loader/ includes toolkit/toolkit.h'
  'data/icon_png.cpp|"editor/editor.h"|data/ includes editor/editor.h'
  'editor/grid.cpp|"loader/glyphin.h"|editor/ includes loader/glyphin.h'
  'platform/pc/machine.cpp|"tests/support/session.h"|platform/pc/ includes tests/support/session.h'
  'toolkit/menu.cpp|"../editor/editor.h"|climbs out of its folder'
  'editor/grid.cpp|"toolkit/private/stack.h"|toolkit/private/stack.h is private to toolkit/'
  'editor/grid.cpp|<toolkit/private/stack.h>|toolkit/private/stack.h is private to toolkit/'
  'toolkit/menu.cpp|<SDL2/SDL.h>|SDL header <SDL2/SDL.h> outside platform/hosts/sdl_host*'
  'platform/pc/machine.cpp|<SDL_events.h>|SDL header'
  'platform/hosts/sdl_host.cpp|<xcb/xcb.h>|XCB/X11 header <xcb/xcb.h>'
  'toolkit/menu.cpp|<X11/Xlib.h>|XCB/X11 header'
  'platform/dos/dos_files.cpp|<linux/kd.h>|Linux console header <linux/kd.h>'
  'toolkit/event_pass.cpp|<emscripten/html5.h>|Emscripten header <emscripten/html5.h> outside platform/hosts/web_host*'
  'gadgets/thing.cpp|"platform/pc/host.h"|gadgets/ is not a layer'
  'converter/CMakeLists.txt|cmake:kav_layer(converter)|ok'
  'converter/CMakeLists.txt|cmake:target_include_directories(converter PRIVATE ${PROJECT_SOURCE_DIR}/converter/formats)|ok'
  'tests/x/CMakeLists.txt|cmake:include_directories(${PROJECT_SOURCE_DIR})|ok'
  'converter/CMakeLists.txt|cmake:target_include_directories(converter PUBLIC ${PROJECT_SOURCE_DIR})|the repository root as an include path'
  'CMakeLists.txt|cmake:include_directories(${CMAKE_SOURCE_DIR}/)|the repository root as an include path'
)

failed=0
for entry in "${cases[@]}"; do
  IFS='|' read -r file include want <<<"$entry"
  tree=$work/tree
  rm -rf "$tree"
  mkdir -p "$tree"/{platform/pc,platform/dos,platform/hosts,icon,toolkit/private,editor,loader,tests/support}
  for header in platform/pc/host.h platform/dos/dos_files.h platform/hosts/headless_host.h \
    icon/icon_bitmap.h toolkit/toolkit.h toolkit/private/stack.h editor/editor.h loader/glyphin.h tests/support/session.h; do
    echo '#pragma once' >"$tree/$header"
  done
  mkdir -p "$tree/$(dirname "$file")"
  if [[ $include == cmake:* ]]; then
    printf '# a case\n%s\n' "${include#cmake:}" >"$tree/$file"
  else
    printf '// a case\n#include %s\n' "$include" >"$tree/$file"
  fi

  out=$(bash "$check" "$tree" 2>&1)
  rc=$?
  if [[ $want == ok ]]; then
    ((rc == 0)) || { echo "FAILED: $file with #include $include was refused: $out"; failed=1; }
  elif ((rc == 0)); then
    echo "FAILED: $file with #include $include passed; wanted: $want"
    failed=1
  elif [[ $out != *"$file:2: "*"$want"* ]]; then
    echo "FAILED: $file with #include $include said: $out; wanted: $want"
    failed=1
  fi
done
exit $failed
