#!/usr/bin/env bash
# The Windows package under Wine on a virtual display, its backend over HTTPS through the
# school's proxy:  run_windows_app.sh MSI NELVO_DEVSERVER PORT HOST PROXY_PORT
# (the package's backend is https://HOST:PORT, a name only the proxy resolves).
# Without the package (no Windows SDK on this machine) the test is skipped, never passed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [[ ! -f "$1" ]]; then
  if [[ -n "${NELVO_REQUIRE_WINDOWS:-}" && "$NELVO_REQUIRE_WINDOWS" != 0 ]]; then
    echo "windows_app: NELVO_REQUIRE_WINDOWS is set but there is no package at $1" >&2
    exit 1
  fi
  echo "windows_app: skipped, no Windows package: run scripts/windows-sdk once, then scripts/test"
  exit 77
fi
host=$4
proxy_port=$5
scratch=$(mktemp -d)
trap '"$here/../e2e/school_proxy.sh" stop "$scratch/proxy"; rm -rf "$scratch"' EXIT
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
  -D_WIN32_WINNT=0x0A00 "$here/window_probe.cpp" -o "$scratch/window_probe.exe" -ldwmapi
# Adds the test's authority to the machine's trusted roots; static too.
x86_64-w64-mingw32-g++-posix -std=c++20 -O1 -municode -static -DUNICODE -D_UNICODE \
  "$here/trust_root.cpp" -o "$scratch/trust_root.exe" -lcrypt32
# The backend's certificate from a throwaway authority; the proxy that alone knows its name.
bash "$root/tests/tools/make_test_certs.sh" "$scratch/certs" "$host"
openssl x509 -in "$scratch/certs/ca.pem" -outform der -out "$scratch/certs/ca.der"
"$here/../e2e/school_proxy.sh" start "$scratch/proxy" "$proxy_port" "$host"
# Not exec'd: the scratch folder (a whole Wine prefix) goes when this script ends.
code=0
xvfb-run -a -s "-screen 0 2200x1300x24" /usr/bin/python3 "$here/windows_app.py" "$1" "$2" "$3" \
  "$scratch" "$scratch/window_probe.exe" "$scratch/NelvoPOS-newer.msi" "$newer" "$host" \
  "$proxy_port" "$scratch/trust_root.exe" || code=$?
exit $code
