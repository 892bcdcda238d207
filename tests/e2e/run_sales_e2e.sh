#!/usr/bin/env bash
# The terminal and the development backend as real processes on a virtual display, inside a
# private session bus with its own keyring and accessibility bus: sales_e2e.py drives the
# terminal as a user does.   run_sales_e2e.sh NELVO_POS NELVO_DEVSERVER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home/.local/share" "$scratch/runtime"
chmod 700 "$scratch/runtime" "$scratch/home"

export HOME="$scratch/home"
export XDG_RUNTIME_DIR="$scratch/runtime"
export XDG_DATA_HOME="$scratch/home/.local/share"
export XDG_CONFIG_HOME="$scratch/home/.config"
export XDG_CACHE_HOME="$scratch/home/.cache"
unset QT_QPA_PLATFORM QT_QUICK_BACKEND DISPLAY WAYLAND_DISPLAY

exec dbus-run-session -- bash -c '
  set -euo pipefail
  eval "$(printf "%s" "e2e-keyring" | gnome-keyring-daemon --unlock --components=secrets)"
  export GNOME_KEYRING_CONTROL
  exec xvfb-run -a -s "-screen 0 1600x900x24" /usr/bin/python3 "$@"
' bash "$here/sales_e2e.py" "$1" "$2" "$3" "$scratch"
