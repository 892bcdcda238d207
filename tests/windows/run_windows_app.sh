#!/usr/bin/env bash
# The Windows package under Wine on a virtual display: run_windows_app.sh MSI NELVO_DEVSERVER PORT.
# Without the package (no Windows SDK on this machine) the test is skipped, never passed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [[ ! -f "$1" ]]; then
  echo "windows_app: skipped, no Windows package: run scripts/windows-sdk once, then scripts/test"
  exit 77
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch/home"
mkdir -p "$HOME"
unset DISPLAY QT_QPA_PLATFORM QT_QUICK_BACKEND WAYLAND_DISPLAY
# The same program as a newer build (the version's last field one up): it must replace the
# installed one.
root=$(cd "$here/../.." && pwd)
version=$(sed -n 's/^project(NelvoPos VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
newer=${version%.*}.$((${version##*.} + 1))
ln -s "$(cd "$(dirname "$1")" && pwd)/deploy" "$scratch/deploy"
"$root/scripts/windows-msi" "$scratch/deploy" "$newer" "$scratch/NelvoPOS-newer.msi"
# Reports the window as Win32 sees it; static, so it needs no DLLs beside it.
x86_64-w64-mingw32-g++-posix -std=c++20 -O1 -municode -static -DUNICODE -D_UNICODE \
  "$here/window_probe.cpp" -o "$scratch/window_probe.exe" -ldwmapi
# Not exec'd: the scratch folder (a whole Wine prefix) goes when this script ends.
code=0
xvfb-run -a -s "-screen 0 1600x900x24" /usr/bin/python3 "$here/windows_app.py" "$1" "$2" "$3" \
  "$scratch" "$scratch/window_probe.exe" "$scratch/NelvoPOS-newer.msi" "$newer" || code=$?
exit $code
