#!/bin/sh
# A private session bus for the automation tests: "start DIR" runs a
# dbus-daemon whose socket, configuration and activation folder
# (DIR/xdg/dbus-1/services, so XDG_DATA_HOME=DIR/xdg is where registration
# writes) all lie in DIR, and leaves its address in DIR/address; "stop DIR"
# ends it. Without dbus-daemon the start leaves no address, and the tests
# skip, unless ZAVEK_REQUIRE_BUS=1 asks them to fail.
set -eu
dir=$2
case "$1" in
start)
  rm -rf "$dir"
  mkdir -p "$dir/xdg/dbus-1/services"
  if ! command -v dbus-daemon >/dev/null 2>&1; then
    echo "dbus-daemon is not installed (package dbus-daemon)" >&2
    [ "${ZAVEK_REQUIRE_BUS:-}" = 1 ] && exit 1
    exit 0
  fi
  cat >"$dir/bus.conf" <<CONF
<busconfig>
  <type>session</type>
  <listen>unix:dir=$dir</listen>
  <servicedir>$dir/xdg/dbus-1/services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
  dbus-daemon --config-file="$dir/bus.conf" --fork --print-address=3 --print-pid=4 3>"$dir/address.tmp" 4>"$dir/pid"
  mv "$dir/address.tmp" "$dir/address"
  ;;
stop)
  if [ -f "$dir/pid" ]; then kill "$(cat "$dir/pid")" 2>/dev/null || true; fi
  rm -rf "$dir"
  ;;
esac
