#!/bin/sh
# gdbus, the shell's D-Bus client, against a running server named $1 on the
# session bus of DBUS_SESSION_BUS_ADDRESS: each answer as the mapping says,
# a failure as our error. Prints "ok" and exits 0, or names the first
# unexpected answer and exits 1.
set -u
name=$1
g() { gdbus call --session -d "$name" "$@"; }
expect() {  # what, answer, pattern
  case "$2" in
    $3) ;;
    *) echo "$1: $2"; exit 1 ;;
  esac
}
expect Status "$(g -o /ZavekApp -m org.freedesktop.DBus.Properties.Get org.zavek.ZAVEK.IZavekApp Status)" "(<3>,)"
expect Handle "$(g -o /ZavekApp -m org.zavek.ZAVEK.IZavekApp.Handle)" "(0,)"
expect LogicControl "$(g -o /ZavekApp -m org.freedesktop.DBus.Properties.Get org.zavek.ZAVEK.IZavekApp LogicControl)" \
  "(<objectpath '/obj/LogicControl/1'>,)"
expect SetStarted "$(g -o /obj/LogicControl/1 -m org.freedesktop.DBus.Properties.Set org.zavek.ZAVEK.ILogicControl Started '<true>')" "()"
expect Started "$(g -o /obj/LogicControl/1 -m org.freedesktop.DBus.Properties.Get org.zavek.ZAVEK.ILogicControl Started)" "(<true>,)"
expect ErrorList "$(g -o /ZavekApp -m org.zavek.ZAVEK.IZavekApp.ErrorListFromBD)" "(objectpath '/obj/CClassFixedError/1',)"
g -o /obj/CClassFixedError/1 -m org.zavek.ZAVEK.IClassFixedError.Add 'Нет связи' ESQLBDException >/dev/null
expect FixedError "$(g -o /obj/CClassFixedError/1 -m org.zavek.ZAVEK.IClassFixedError.FixedError 0)" \
  "(('Нет связи', 1, 'ESQLBDException'),)"
expect Failure "$(g -o /ZavekApp -m org.zavek.ZAVEK.IZavekApp.ItemDataSet 0 2>&1)" "*org.zavek.ZAVEK.Error.Failed*"
expect Introspect "$(gdbus introspect --session -d "$name" -o /ZavekApp)" "*interface org.zavek.ZAVEK.IZavekApp*"
echo ok
