#!/usr/bin/env bash
# The terminal over HTTPS through a real proxy (squid), on a virtual display in a private
# session bus, as run_sales_e2e.sh does. The backend's name resolves only in the proxy's hosts
# file; the test's throwaway authority is trusted the way the system trusts one, in the
# system's certificate folder, as this test alone sees it (a private mount of its own).
#   run_secure_e2e.sh NELVO_POS NELVO_DEVSERVER PORT HOST PROXY_PORT
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [[ "${1:-}" == --inside ]]; then
  # In the private mount: the system's certificate folder holds the test's authority.
  shift
  scratch=$1 pos=$2 devserver=$3 port=$4 host=$5 proxy_port=$6
  mount --bind "$scratch/trust" /etc/ssl/certs
  export HOME="$scratch/home"
  export XDG_RUNTIME_DIR="$scratch/runtime"
  export XDG_DATA_HOME="$scratch/home/.local/share"
  export XDG_CONFIG_HOME="$scratch/home/.config"
  export XDG_CACHE_HOME="$scratch/home/.cache"
  # The proxy as Linux names it, for every program of the session.
  proxy="http://127.0.0.1:$proxy_port"
  export https_proxy=$proxy HTTPS_PROXY=$proxy http_proxy=$proxy HTTP_PROXY=$proxy
  unset no_proxy NO_PROXY QT_QPA_PLATFORM QT_QUICK_BACKEND DISPLAY WAYLAND_DISPLAY
  exec dbus-run-session -- bash -c '
    set -euo pipefail
    eval "$(printf "%s" "e2e-keyring" | gnome-keyring-daemon --unlock --components=secrets)"
    export GNOME_KEYRING_CONTROL
    exec xvfb-run -a -s "-screen 0 1600x900x24" /usr/bin/python3 "$@"
  ' bash "$here/secure_e2e.py" "$pos" "$devserver" "$port" "$host" "$scratch" \
    "$scratch/proxy/access.log"
fi

pos=$1 devserver=$2 port=$3 host=$4 proxy_port=$5
scratch=$(mktemp -d)
trap '"$here/school_proxy.sh" stop "$scratch/proxy"; rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home/.local/share" "$scratch/runtime" "$scratch/trust"
chmod 700 "$scratch/runtime" "$scratch/home"

bash "$here/../tools/make_test_certs.sh" "$scratch/certs" "$host"
cp "$scratch/certs/ca.pem" "$scratch/trust/nelvo-test-ca.pem"
openssl rehash "$scratch/trust"
"$here/school_proxy.sh" start "$scratch/proxy" "$proxy_port" "$host"

# A mount namespace of this run; an ordinary user gets one inside a user namespace.
private=(unshare --mount --propagation private)
[[ $(id -u) -eq 0 ]] || private=(unshare --user --map-root-user --mount --propagation private)
"${private[@]}" bash "$0" --inside "$scratch" "$pos" "$devserver" "$port" "$host" "$proxy_port"
