#!/usr/bin/python3
"""The client of BusFaceTest's held run.

follow-run.py ADDRESS NAME: starts the run asynchronously and, at each stage
the run holds, waits for the stage's StatusChanged, reads Status, tries a
second Start at stage 2 and sets Started to let the run go on; prints one
line a stage and one for the end.

follow-run.py ADDRESS NAME --leave: sets IZavekApp.CloseReqFlag without
waiting for the answer and leaves the bus.
"""
import sys
import time

import dbus
import dbus.lowlevel
import dbus.mainloop.glib
from gi.repository import GLib

PREFIX = "org.zavek.ZAVEK."
PROPERTIES = "org.freedesktop.DBus.Properties"
address, name = sys.argv[1], sys.argv[2]

if sys.argv[3:] == ["--leave"]:
    bus = dbus.bus.BusConnection(address)
    call = dbus.lowlevel.MethodCallMessage(name, "/ZavekApp", PROPERTIES, "Set")
    call.append(PREFIX + "IZavekApp", "CloseReqFlag", dbus.Boolean(True), signature="ssv")
    bus.send_message(call)
    bus.flush()
    sys.exit(0)

dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
bus = dbus.bus.BusConnection(address)
loop = GLib.MainLoop()


def obj(path):
    return bus.get_object(name, path, introspect=False)


def get(path, iface, prop):
    return obj(path).Get(PREFIX + iface, prop, dbus_interface=PROPERTIES, timeout=10)


def wait_for(done, what):
    deadline = time.monotonic() + 30
    while not done():
        left = deadline - time.monotonic()
        if left <= 0:
            sys.exit("no " + what + " within 30 s")
        timer = GLib.timeout_add(int(left * 1000), loop.quit)
        loop.run()
        GLib.source_remove(timer)


logic = get("/ZavekApp", "IZavekApp", "LogicControl")
signals = []
ended = {}


def changed(stage):
    signals.append(int(stage))
    loop.quit()


def replied(result):
    ended["result"] = bool(result)
    loop.quit()


def failed(error):
    ended["result"] = error.get_dbus_message()
    loop.quit()


bus.add_signal_receiver(changed, "StatusChanged", PREFIX + "ILogicControl", name, logic)
start = obj(logic).get_dbus_method("Start", PREFIX + "ILogicControl")
start(dbus.Boolean(False), reply_handler=replied, error_handler=failed, timeout=120)
for stage in (1, 2, 3):
    wait_for(lambda: stage in signals, "StatusChanged(%d)" % stage)
    line = "stage %d: Status %d, signal %d" % (stage, get(logic, "ILogicControl", "Status"), stage)
    if stage == 2:
        try:
            start(dbus.Boolean(False), timeout=10)
            line += ", a second Start ran"
        except dbus.exceptions.DBusException as e:
            line += ', Start refused: "%s"' % e.get_dbus_message()
    print(line, flush=True)
    obj(logic).Set(PREFIX + "ILogicControl", "Started", dbus.Boolean(True), dbus_interface=PROPERTIES,
                   signature="ssv", timeout=10)
wait_for(lambda: "result" in ended and 5 in signals, "end of the run")
print("Start: %s, Status %d, signal 5" % ("true" if ended["result"] is True else ended["result"],
                                          get(logic, "ILogicControl", "Status")))
