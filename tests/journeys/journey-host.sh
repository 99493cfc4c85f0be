#!/bin/sh
# The desktop a journey test drives the program on: "start DIR" runs a
# virtual X display (Xvfb), a small window manager (openbox, so that focus
# and window stacking behave as on a desktop), a private D-Bus session bus
# and the accessibility bus on it (at-spi2-core), and leaves their addresses
# in DIR/env as shell assignments; "stop DIR" ends them. A missing program
# fails the start when ZAVEK_REQUIRE_DISPLAY=1 (CI); otherwise the start
# leaves no DIR/env and the journeys skip.
set -eu
dir=$2
case "$1" in
start)
  if [ -f "$dir/pids" ]; then "$0" stop "$dir"; fi
  rm -rf "$dir"
  mkdir -p "$dir/bus" "$dir/run"
  chmod 700 "$dir/run"
  missing=""
  for tool in Xvfb openbox dbus-daemon /usr/libexec/at-spi-bus-launcher xdotool import setxkbmap; do
    command -v "$tool" >/dev/null 2>&1 || missing="$missing $tool"
  done
  /usr/bin/python3 -c "import pyatspi" 2>/dev/null || missing="$missing python3-pyatspi"
  if [ -n "$missing" ]; then
    echo "journey desktop: missing$missing (scripts/install-deps.sh installs them)" >&2
    [ "${ZAVEK_REQUIRE_DISPLAY:-}" = 1 ] && exit 1
    exit 0
  fi
  # The display number is the first one Xvfb finds free.
  exec 5>"$dir/display"
  Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$dir/xvfb.log" 2>&1 &
  echo $! >>"$dir/pids"
  exec 5>&-
  # A minute in tenths: a machine loaded by other tests starts slowly.
  tries=600
  i=0
  while [ ! -s "$dir/display" ] && [ $i -lt $tries ]; do sleep 0.1; i=$((i + 1)); done
  [ -s "$dir/display" ] || { echo "journey desktop: Xvfb did not start" >&2; cat "$dir/xvfb.log" >&2; exit 1; }
  display=":$(head -n 1 "$dir/display")"
  # Cyrillic letters on a group of their own: without it xdotool types each
  # one by remapping a spare key for the moment, and a program slow to read
  # the new keyboard map (a loaded machine) takes some of them as other
  # letters or none. The first group stays the US one.
  DISPLAY=$display setxkbmap -layout us,ru ||
    { echo "journey desktop: the keyboard's Russian group could not be set" >&2; exit 1; }
  cat >"$dir/bus/bus.conf" <<CONF
<busconfig>
  <type>session</type>
  <listen>unix:dir=$dir/bus</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
  dbus-daemon --config-file="$dir/bus/bus.conf" --fork --print-address=3 --print-pid=4 3>"$dir/bus/address" \
    4>"$dir/bus/pid" 2>/dev/null
  cat "$dir/bus/pid" >>"$dir/pids"
  address=$(cat "$dir/bus/address")
  # The accessibility bus keeps its socket under the private runtime folder.
  XDG_RUNTIME_DIR=$dir/run DISPLAY=$display DBUS_SESSION_BUS_ADDRESS=$address \
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$dir/atspi.log" 2>&1 &
  echo $! >>"$dir/pids"
  DISPLAY=$display DBUS_SESSION_BUS_ADDRESS=$address openbox >"$dir/openbox.log" 2>&1 &
  echo $! >>"$dir/pids"
  # The accessibility bus is up once the session bus knows its name.
  i=0
  until DBUS_SESSION_BUS_ADDRESS=$address dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.a11y.Bus.GetAddress >/dev/null 2>&1; do
    i=$((i + 1))
    [ $i -lt $tries ] || { echo "journey desktop: the accessibility bus did not start" >&2; exit 1; }
    sleep 0.1
  done
  printf 'DISPLAY=%s\nDBUS_SESSION_BUS_ADDRESS=%s\n' "$display" "$address" >"$dir/env"
  ;;
stop)
  if [ -f "$dir/pids" ]; then
    # The launcher's own bus daemon and registry go with the session bus.
    for pid in $(cat "$dir/pids"); do kill "$pid" 2>/dev/null || true; done
    # What the accessibility bus started on its own (its daemon, the
    # registry) holds the private runtime folder in its command line.
    pkill -f -- "$dir/run" 2>/dev/null || true
  fi
  rm -rf "$dir"
  ;;
esac
