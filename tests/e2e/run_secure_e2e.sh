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
stop_proxy() {
  local pid
  pid=$(cat "$scratch/proxy/squid.pid" 2>/dev/null) && kill "$pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap stop_proxy EXIT
mkdir -p "$scratch/home/.local/share" "$scratch/runtime" "$scratch/trust" "$scratch/proxy"
chmod 700 "$scratch/runtime" "$scratch/home"
# squid started as root runs as its own user, which must reach its folder.
chmod 755 "$scratch"
chmod 777 "$scratch/proxy"

bash "$here/../tools/make_test_certs.sh" "$scratch/certs" "$host"
cp "$scratch/certs/ca.pem" "$scratch/trust/nelvo-test-ca.pem"
openssl rehash "$scratch/trust"

# squid, as the school runs it, and the only resolver of the backend's name.
echo "127.0.0.1 $host" > "$scratch/proxy/hosts"
cat > "$scratch/proxy/squid.conf" <<CONF
http_port 127.0.0.1:$proxy_port
pid_filename $scratch/proxy/squid.pid
cache_log $scratch/proxy/cache.log
access_log stdio:$scratch/proxy/access.log
cache deny all
cache_mem 8 MB
hosts_file $scratch/proxy/hosts
dns_nameservers 127.0.0.1
http_access allow localhost
http_access deny all
coredump_dir $scratch/proxy
cache_effective_user proxy
shutdown_lifetime 0 seconds
CONF
squid -f "$scratch/proxy/squid.conf"
for _ in $(seq 300); do
  grep -qs "Accepting HTTP Socket connections" "$scratch/proxy/cache.log" && break
  sleep 0.1
done
if ! grep -qs "Accepting HTTP Socket connections" "$scratch/proxy/cache.log"; then
  cat "$scratch/proxy/cache.log" >&2 || true
  echo "the proxy did not start" >&2
  exit 1
fi

# A mount namespace of this run; an ordinary user gets one inside a user namespace.
private=(unshare --mount --propagation private)
[[ $(id -u) -eq 0 ]] || private=(unshare --user --map-root-user --mount --propagation private)
"${private[@]}" bash "$0" --inside "$scratch" "$pos" "$devserver" "$port" "$host" "$proxy_port"
