#!/usr/bin/env bash
# A private CUPS scheduler for the printing tests, apart from any system one.
#
#   cups-test-server.sh start DIR [QUEUE]   configuration, spool and logs under DIR;
#                                           prints CUPS_SERVER=127.0.0.1:PORT
#   cups-test-server.sh stop DIR            stops the scheduler started in DIR
#
# The scheduler runs as root on a loopback port with its own configuration,
# FileDevice enabled, and one queue QUEUE (default KVTEST) that writes each
# job's PDF to DIR/out/QUEUE.pdf through the Generic PDF printer driver (the
# PDF keeps its fonts and text; only a PJL wrapper is added). The pid of the
# scheduler process itself is kept in DIR/cupsd.pid and stop ends that pid.
set -euo pipefail

usage() {
  echo "usage: $0 start DIR [QUEUE] | stop DIR" >&2
  exit 2
}

[ $# -ge 2 ] || usage
command=$1
dir=$2
queue=${3:-KVTEST}
ppd=/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd

stop_server() {
  local pidfile="$dir/cupsd.pid"
  [ -f "$pidfile" ] || return 0
  local pid
  pid=$(cat "$pidfile")
  if kill -0 "$pid" 2>/dev/null; then
    kill -TERM "$pid"
    for _ in $(seq 100); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
      kill -KILL "$pid"
    fi
  fi
  rm -f "$pidfile"
}

free_port() {
  local port
  for _ in $(seq 50); do
    port=$((20000 + RANDOM % 20000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      echo "$port"
      return 0
    fi
  done
  echo "no free port found" >&2
  return 1
}

start_server() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "the test scheduler must run as root" >&2
    exit 1
  fi
  command -v cupsd >/dev/null || { echo "cupsd is not installed" >&2; exit 1; }
  [ -f "$ppd" ] || { echo "$ppd is missing (package cups-filters)" >&2; exit 1; }
  stop_server

  mkdir -p "$dir"/{etc/ppd,spool/tmp,cache,state/certs,log,out}
  # Filters run as the unprivileged lp user: it must reach the spool files.
  chmod 755 "$dir" "$dir"/etc "$dir"/spool "$dir"/out
  chmod 1777 "$dir"/spool/tmp
  chown lp "$dir"/out 2>/dev/null || true

  local port
  port=$(free_port)
  cat >"$dir/etc/cupsd.conf" <<EOF
Listen 127.0.0.1:$port
LogLevel warn
MaxLogSize 0
WebInterface No
Browsing No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow from 127.0.0.1
</Location>
<Location /admin>
  Order allow,deny
  Allow from 127.0.0.1
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
  cat >"$dir/etc/cups-files.conf" <<EOF
ServerRoot $dir/etc
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
FileDevice Yes
SystemGroup root
User lp
Group lp
EOF

  cupsd -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" >"$dir/log/cupsd.out" 2>&1 &
  echo $! >"$dir/cupsd.pid"

  local server="127.0.0.1:$port"
  for _ in $(seq 100); do
    if lpstat -h "$server" -r 2>/dev/null | grep -q "is running"; then
      break
    fi
    if ! kill -0 "$(cat "$dir/cupsd.pid")" 2>/dev/null; then
      echo "cupsd exited; see $dir/log" >&2
      cat "$dir/log/cupsd.out" "$dir/log/error_log" 2>/dev/null >&2 || true
      rm -f "$dir/cupsd.pid"
      exit 1
    fi
    sleep 0.1
  done
  if ! lpstat -h "$server" -r 2>/dev/null | grep -q "is running"; then
    echo "cupsd did not answer on $server" >&2
    stop_server
    exit 1
  fi

  lpadmin -h "$server" -p "$queue" -E -v "file://$dir/out/$queue.pdf" -P "$ppd" -o PageSize=A4 2>/dev/null
  lpadmin -h "$server" -d "$queue"
  echo "CUPS_SERVER=$server" | tee "$dir/server.env"
}

case "$command" in
  start) start_server ;;
  stop) stop_server ;;
  *) usage ;;
esac
