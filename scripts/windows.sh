#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows build and its runs under Wine, for the Makefile:
#   windows.sh build JOBS   cross-build parrotly.exe and its tests (preset
#                           windows), and lay out build/windows/Parrotly/
#   windows.sh wine         make the Wine prefix once (Wine's first start is
#                           slow) and keep one wineserver for the run
#   windows.sh test JOBS    the unit tests under Wine (ctest --preset windows)
# Without the toolchain or Wine a developer machine skips with a message; CI
# (CI set) must have them, so there it is an error.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=build/windows
export WINEPREFIX="$PWD/$build_dir/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=

wine_loader() {
  command -v wine64 || command -v wine || { [ -x /usr/lib/wine/wine64 ] && echo /usr/lib/wine/wine64; } || true
}

missing() {
  if [ -n "${CI:-}" ]; then
    echo "windows: $1 (CI must build and test the Windows program)" >&2
    exit 1
  fi
  echo "windows: skipped: $1"
  exit 0
}

case "${1:-}" in
  build)
    command -v x86_64-w64-mingw32-g++-posix >/dev/null ||
      missing "no x86_64-w64-mingw32-g++-posix (Debian's g++-mingw-w64-x86-64-posix)"
    cmake --preset windows >/dev/null
    cmake --build --preset windows -j "${2:-4}"
    rm -rf "$build_dir/Parrotly"
    cmake --install "$build_dir" --prefix "$build_dir/Parrotly" --strip >/dev/null
    echo "windows: $build_dir/parrotly.exe; the install layout in $build_dir/Parrotly/"
    ;;
  wine)
    loader="$(wine_loader)"
    [ -n "$loader" ] || missing "no Wine (Debian's wine64)"
    if [ ! -d "$WINEPREFIX/drive_c" ]; then
      echo "windows: making the Wine prefix $WINEPREFIX"
      "$loader" wineboot -i </dev/null >/dev/null 2>&1 || true
    fi
    server="$(dirname "$(readlink -f "$loader")")/wineserver"
    command -v wineserver >/dev/null && server="$(command -v wineserver)"
    # Lingers ten minutes after its last program, then ends by itself.
    "$server" -p600 </dev/null >/dev/null 2>&1 || true
    ;;
  test)
    [ -f "$build_dir/parrotly_tests.exe" ] || missing "$build_dir/parrotly_tests.exe is not built"
    [ -n "$(wine_loader)" ] || missing "no Wine (Debian's wine64)"
    ctest --preset windows -j "${2:-4}"
    ;;
  *)
    echo "usage: $0 build JOBS | wine | test JOBS" >&2
    exit 2
    ;;
esac
