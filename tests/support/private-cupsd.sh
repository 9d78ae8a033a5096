#!/bin/sh
# Starts and stops a private CUPS scheduler for tests, so they never touch the
# machine's own printers:
#
#   private-cupsd.sh start DIR   -> cupsd with its own configuration, spool and logs
#                                   under DIR, listening only on DIR/cups.sock
#   private-cupsd.sh stop DIR    -> ends that scheduler (the pid is in DIR/cupsd.pid.shell)
#
# Clients reach it with CUPS_SERVER=DIR/cups.sock. file: device URIs are allowed,
# and the backend "markertest" reports media levels read from the file named in
# its device URI (markertest:/path/level), state reasons from level.state and exits
# with the status in level.exit.
#
# Run as root, cupsd runs filters and world-executable backends as user lp, so DIR
# is opened for traversal and markertest is installed 0700 (it then runs as root and
# can read a level file anywhere). On failure the reason and the log tail go to stderr.
set -eu

usage() {
  echo "usage: $0 start|stop DIR" >&2
  exit 2
}

[ $# -eq 2 ] || usage
action="$1"
dir="$2"

cupsd_bin="${CUPSD:-/usr/sbin/cupsd}"
system_serverbin="${CUPS_SYSTEM_SERVERBIN:-/usr/lib/cups}"
socket="$dir/cups.sock"

is_running() {
  CUPS_SERVER="$socket" lpstat -r 2>/dev/null | grep -q "is running"
}

write_markertest() {
  cat >"$1" <<'EOF'
#!/bin/sh
# Test backend: reports the media level stored in the file of its device URI, the
# way dye-sublimation backends do. A number N gives marker-levels N and the message
# "N native prints remaining on 6x4 media" (0 also sets media-empty); any other text
# is passed on as the message as it stands.
if [ $# -eq 0 ]; then
  echo 'direct markertest "Unknown" "Media level test backend"'
  exit 0
fi
level_file="${DEVICE_URI#markertest:}"
level_file="${level_file#//}"
content="$(cat "$level_file" 2>/dev/null || true)"
case "$content" in
  '' | *[!0-9]*)
    if [ -n "$content" ]; then
      echo "ATTR: marker-message='\"$content\"'" >&2
    fi
    ;;
  *)
    echo "ATTR: marker-levels=$content marker-names=Ribbon marker-types=ribbonWax marker-colors=#00FFFF marker-low-levels=10 marker-high-levels=100" >&2
    echo "ATTR: marker-message='\"$content native prints remaining on 6x4 media\"'" >&2
    if [ "$content" -eq 0 ]; then
      echo "STATE: +media-empty" >&2
    else
      echo "STATE: -media-empty" >&2
    fi
    ;;
esac
# LEVEL.state holds printer-state-reasons changes, one per line ("+media-jam",
# "-media-jam"), reported as STATE: lines; LEVEL.exit the backend's exit status (4 stops
# the queue, as a dye-sub backend does when the printer runs out of media).
if [ -f "$level_file.state" ]; then
  while read -r change; do
    if [ -n "$change" ]; then
      echo "STATE: $change" >&2
    fi
  done <"$level_file.state"
fi
# The job's data is not kept anywhere.
if [ $# -ge 6 ]; then
  cat "$6" >/dev/null
else
  cat >/dev/null
fi
status="$(cat "$level_file.exit" 2>/dev/null || true)"
case "$status" in
  '' | *[!0-9]*) exit 0 ;;
  *) exit "$status" ;;
esac
EOF
  chmod 0700 "$1"
}

start() {
  if ! [ -x "$cupsd_bin" ]; then
    echo "private-cupsd: $cupsd_bin is missing (install the Debian package cups)" >&2
    exit 1
  fi
  mkdir -p "$dir"
  dir="$(cd "$dir" && pwd)"
  socket="$dir/cups.sock"
  if [ -f "$dir/cupsd.pid.shell" ] && kill -0 "$(cat "$dir/cupsd.pid.shell")" 2>/dev/null; then
    echo "private-cupsd: already running in $dir" >&2
    exit 1
  fi
  mkdir -p "$dir/conf/ppd" "$dir/conf/ssl" "$dir/spool/tmp" "$dir/cache" "$dir/state" "$dir/log" "$dir/bin" "$dir/out"
  # Filters run as lp and must reach the spool below DIR.
  chmod 0755 "$dir" "$dir/out"

  # ServerBin: the system's programs, plus the test backend.
  for sub in cgi-bin daemon driver filter monitor notifier; do
    rm -rf "${dir:?}/bin/$sub"
    if [ -d "$system_serverbin/$sub" ]; then
      ln -s "$system_serverbin/$sub" "$dir/bin/$sub"
    fi
  done
  rm -rf "${dir:?}/bin/backend"
  mkdir -p "$dir/bin/backend"
  for backend in "$system_serverbin"/backend/*; do
    [ -e "$backend" ] || continue
    ln -s "$backend" "$dir/bin/backend/$(basename "$backend")"
  done
  write_markertest "$dir/bin/backend/markertest"

  user_lines=""
  if [ "$(id -u)" -eq 0 ]; then
    user_lines="User lp
Group lp"
  fi

  cat >"$dir/conf/cups-files.conf" <<EOF
$user_lines
SystemGroup root
FileDevice Yes
ServerRoot $dir/conf
ServerBin $dir/bin
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
Printcap $dir/printcap
EOF

  cat >"$dir/conf/cupsd.conf" <<EOF
LogLevel debug
Listen $socket
Browsing No
BrowseLocalProtocols none
WebInterface No
DefaultAuthType None
PreserveJobHistory Yes
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF

  : >"$dir/log/error_log"
  # setsid: the scheduler must outlive neither more nor less than the caller wants;
  # it is stopped explicitly by "stop".
  env -u CUPS_SERVER setsid "$cupsd_bin" -f -c "$dir/conf/cupsd.conf" -s "$dir/conf/cups-files.conf" \
    >"$dir/log/cupsd.out" 2>&1 </dev/null &
  echo $! >"$dir/cupsd.pid.shell"

  # Wait up to 20 s for the scheduler to answer on its socket.
  tries=0
  while ! is_running; do
    if ! kill -0 "$(cat "$dir/cupsd.pid.shell")" 2>/dev/null; then
      echo "private-cupsd: cupsd exited during start-up" >&2
      tail -n 30 "$dir/log/cupsd.out" "$dir/log/error_log" >&2 || true
      exit 1
    fi
    tries=$((tries + 1))
    if [ "$tries" -gt 400 ]; then
      echo "private-cupsd: cupsd did not answer on $socket within 20 s" >&2
      tail -n 30 "$dir/log/cupsd.out" "$dir/log/error_log" >&2 || true
      kill "$(cat "$dir/cupsd.pid.shell")" 2>/dev/null || true
      exit 1
    fi
    sleep 0.05
  done
  echo "$socket"
}

stop() {
  pidfile="$dir/cupsd.pid.shell"
  [ -f "$pidfile" ] || exit 0
  pid="$(cat "$pidfile")"
  if kill "$pid" 2>/dev/null; then
    tries=0
    while kill -0 "$pid" 2>/dev/null; do
      tries=$((tries + 1))
      if [ "$tries" -gt 200 ]; then
        kill -9 "$pid" 2>/dev/null || true
        break
      fi
      sleep 0.05
    done
  fi
  rm -f "$pidfile"
}

case "$action" in
  start) start ;;
  stop) stop ;;
  *) usage ;;
esac
