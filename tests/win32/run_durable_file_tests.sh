#!/usr/bin/env bash
# Cross-compiles the durable file replace, the process lock and the machine identifier, and their
# test programs, with MinGW-w64 against a Qt Core for Windows (the SDK of scripts/windows-sdk,
# else the prebuilt Qt archive of ../shared/winsdk), and runs them under Wine in a throwaway
# prefix.   run_durable_file_tests.sh SOURCE_DIR WORK_DIR
# Exits 77 (skipped) without a Qt for Windows; without MinGW or Wine too, unless
# NELVO_REQUIRE_WINE is set (scripts/setup installs those).
set -euo pipefail
src=$1
work=$2
shared=${NELVO_SHARED:-$src/../shared}
archive=$shared/winsdk/qt-6.4.2-x86_64-w64-mingw32.tar.xz

for tool in x86_64-w64-mingw32-g++-posix wine wineserver; do
  if ! command -v "$tool" >/dev/null; then
    if [ -n "${NELVO_REQUIRE_WINE:-}" ]; then
      echo "durable_file_windows: NELVO_REQUIRE_WINE is set but $tool is missing" >&2
      exit 1
    fi
    echo "durable_file_windows: skipped, $tool is missing (scripts/setup installs it)"
    exit 77
  fi
done

started=$SECONDS
mkdir -p "$work"
sdk=$("$src/scripts/windows-sdk" --path)
if [ -e "$sdk/READY" ]; then
  qt=$sdk/prefix
elif [ -f "$archive" ]; then
  # Qt Core alone, unpacked once per archive.
  qt=$work/qt-6.4.2-x86_64-w64-mingw32
  stamp=$work/qt.sha256
  want=$(cut -d' ' -f1 "$archive.sha256" 2>/dev/null || true)
  if [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$want" ]; then
    rm -rf "$qt"
    tar -xJf "$archive" -C "$work" qt-6.4.2-x86_64-w64-mingw32/include/QtCore \
      qt-6.4.2-x86_64-w64-mingw32/lib/libQt6Core.a qt-6.4.2-x86_64-w64-mingw32/bin/Qt6Core.dll
    echo "$want" > "$stamp"
  fi
else
  if [ -n "${NELVO_REQUIRE_WINDOWS:-}" ] && [ "$NELVO_REQUIRE_WINDOWS" != 0 ]; then
    echo "durable_file_windows: NELVO_REQUIRE_WINDOWS is set but there is no Qt for Windows" >&2
    exit 1
  fi
  echo "durable_file_windows: skipped, no Qt for Windows here (scripts/windows-sdk builds it)"
  exit 77
fi

x86_64-w64-mingw32-g++-posix -std=c++20 -O1 -DUNICODE -D_UNICODE -DQT_NO_DEBUG \
  -I"$qt/include" -I"$qt/include/QtCore" -I"$src/app" \
  "$src/app/platform/durable_file.cpp" "$src/tests/win32/durable_file_test.cpp" \
  -L"$qt/lib" -lQt6Core -static-libgcc -static-libstdc++ -Wl,-Bstatic -lwinpthread \
  -Wl,-Bdynamic -o "$work/durable_file_test.exe" 2> "$work/compile.log" \
  || { cat "$work/compile.log" >&2; exit 1; }
x86_64-w64-mingw32-g++-posix -std=c++20 -O1 -municode -DUNICODE -D_UNICODE -DQT_NO_DEBUG \
  -I"$qt/include" -I"$qt/include/QtCore" -I"$src/app" \
  "$src/app/platform/process_lock.cpp" "$src/app/platform/system_device_info.cpp" \
  "$src/tests/win32/platform_windows_test.cpp" \
  -L"$qt/lib" -lQt6Core -static-libgcc -static-libstdc++ -Wl,-Bstatic -lwinpthread \
  -Wl,-Bdynamic -o "$work/platform_windows_test.exe" 2> "$work/compile.log" \
  || { cat "$work/compile.log" >&2; exit 1; }
cp "$qt/bin/Qt6Core.dll" "$work/"
# Qt Core's own runtime, from this compiler.
for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
  found=$(x86_64-w64-mingw32-g++-posix -print-file-name="$dll")
  [ -f "$found" ] || found=/usr/x86_64-w64-mingw32/lib/$dll
  cp "$found" "$work/"
done
built=$SECONDS

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEARCH=win64
export WINEDLLOVERRIDES="mscoree,mshtml="
wineboot -i >/dev/null 2>&1
wineserver -w
code=0
wine "$work/durable_file_test.exe" || code=$?
wine "$work/platform_windows_test.exe" || code=$?
wineserver -k || true
echo "durable_file_windows: built in $((built - started)) s, Wine part $((SECONDS - built)) s"
exit $code
