#!/usr/bin/env bash
# Cross-compiles the plain Win32 host pieces, the stand-in executable with the resources and the
# test program with MinGW-w64, then runs the test program under Wine, headless on Xvfb, in a
# throwaway Wine prefix.
#   run_win32_tests.sh SOURCE_DIR WORK_DIR ICON_FILE
# Exits 77 (skipped) when a tool is missing, unless NELVO_REQUIRE_WINE is set.
set -euo pipefail
src=$1
work=$2
icon=$3

missing=()
for tool in x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-windres wine wineserver xvfb-run; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ -n "${NELVO_REQUIRE_WINE:-}" ]; then
    echo "win32_host: NELVO_REQUIRE_WINE is set but ${missing[*]} missing; run scripts/setup" >&2
    exit 1
  fi
  echo "win32_host: skipped, ${missing[*]} missing (scripts/setup installs them)"
  exit 77
fi

started=$SECONDS
cmake -S "$src" -B "$work" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$src/cmake/mingw-w64.cmake" \
  -DNELVO_WIN32_ONLY=ON -DNELVO_ICON_FILE="$icon" >/dev/null
cmake --build "$work"
built=$SECONDS

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEARCH=win64
# No .NET or HTML engine: nothing here needs them, and their installers would ask.
export WINEDLLOVERRIDES="mscoree,mshtml="
xvfb-run -a bash -c '
  wineboot -i >/dev/null 2>&1
  wineserver -w
  code=0
  wine "$1" || code=$?
  wineserver -k || true
  exit $code
' bash "$work/tests/win32/win32_host_test.exe"
echo "win32_host: built in $((built - started)) s, Wine part $((SECONDS - built)) s"
