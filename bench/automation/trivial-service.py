#!/usr/bin/python3
"""The baseline of bench_automation: the least a D-Bus service in Python
does to answer a property read. trivial-service.py ADDRESS owns
org.zavek.BenchTrivial and answers
org.freedesktop.DBus.Properties.Get("org.zavek.BenchTrivial", "Status") on
/Trivial with the int32 3, until it is killed."""
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

PROPERTIES = "org.freedesktop.DBus.Properties"


class Trivial(dbus.service.Object):
    @dbus.service.method(PROPERTIES, in_signature="ss", out_signature="v")
    def Get(self, interface, prop):
        return dbus.Int32(3)


dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
bus = dbus.bus.BusConnection(sys.argv[1])
name = dbus.service.BusName("org.zavek.BenchTrivial", bus)
Trivial(bus, "/Trivial")
GLib.MainLoop().run()
