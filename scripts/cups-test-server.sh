#!/usr/bin/env bash
# A private CUPS scheduler for the printing tests, apart from any system one.
#
#   cups-test-server.sh start DIR [QUEUE]   configuration, spool and logs under DIR;
#                                           prints CUPS_SERVER=DIR/private/cupsd.sock
#   cups-test-server.sh stop DIR            stops the scheduler started in DIR
#
# The scheduler runs as root with its own configuration, FileDevice enabled,
# and one queue QUEUE (default KVTEST) that writes each job's PDF to
# DIR/out/QUEUE.pdf through the Generic PDF printer driver (the PDF keeps its
# fonts and text; only a PJL wrapper is added). A file: queue writes as root
# wherever its URI points, so the scheduler listens on no network port, only
# on a Unix socket in a folder that no one but the user running the tests can
# enter: no other local user can add or change a queue. The pid of the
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

start_server() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "the test scheduler must run as root" >&2
    exit 1
  fi
  command -v cupsd >/dev/null || { echo "cupsd is not installed" >&2; exit 1; }
  [ -f "$ppd" ] || { echo "$ppd is missing (package cups-filters)" >&2; exit 1; }
  stop_server

  mkdir -p "$dir"/{etc/ppd,spool/tmp,cache,state/certs,log,out,private}
  # Filters run as the unprivileged lp user: it must reach the spool files and
  # the PPD, nobody else needs to write anywhere here.
  chmod 755 "$dir" "$dir"/etc "$dir"/etc/ppd "$dir"/spool
  chgrp lp "$dir"/spool/tmp && chmod 1770 "$dir"/spool/tmp
  chown lp "$dir"/out && chmod 700 "$dir"/out
  chmod 700 "$dir"/private "$dir"/log "$dir"/cache "$dir"/state

  local socket="$dir/private/cupsd.sock"
  cat >"$dir/etc/cupsd.conf" <<EOF
Listen $socket
LogLevel warn
MaxLogSize 0
WebInterface No
Browsing No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow localhost
</Location>
<Location /admin>
  Order allow,deny
  Allow localhost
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

  local server="$socket"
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
