#!/usr/bin/env bash
# squid on loopback as a school runs it, and the only resolver of the backend's name.
#   school_proxy.sh start DIR PORT HOST   starts it (folder DIR, its log DIR/access.log)
#   school_proxy.sh stop DIR              ends it
set -euo pipefail
case $1 in
start)
  dir=$2 port=$3 host=$4
  mkdir -p "$dir"
  # squid started as root runs as its own user, which must reach its folder (a test's
  # scratch folder is private otherwise).
  chmod 777 "$dir"
  chmod o+x "$(dirname "$dir")"
  echo "127.0.0.1 $host" > "$dir/hosts"
  cat > "$dir/squid.conf" <<CONF
http_port 127.0.0.1:$port
pid_filename $dir/squid.pid
cache_log $dir/cache.log
access_log stdio:$dir/access.log
cache deny all
cache_mem 8 MB
hosts_file $dir/hosts
dns_nameservers 127.0.0.1
http_access allow localhost
http_access deny all
coredump_dir $dir
cache_effective_user proxy
shutdown_lifetime 0 seconds
CONF
  squid -f "$dir/squid.conf"
  for _ in $(seq 300); do
    grep -qs "Accepting HTTP Socket connections" "$dir/cache.log" && exit 0
    # Gone already (the port taken, a bad setting): no use waiting.
    if grep -qs "FATAL" "$dir/cache.log"; then break; fi
    sleep 0.1
  done
  cat "$dir/cache.log" >&2 || true
  echo "the proxy did not start" >&2
  exit 1
  ;;
stop)
  # Ended, and its port free for the next run.
  if pid=$(cat "$2/squid.pid" 2>/dev/null) && kill "$pid" 2>/dev/null; then
    for _ in $(seq 100); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
  fi
  ;;
*)
  echo "usage: school_proxy.sh start DIR PORT HOST | stop DIR" >&2
  exit 2
  ;;
esac
