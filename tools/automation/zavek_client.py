#!/usr/bin/python3
"""Drive a running ZAVEK over the D-Bus session bus.

As a module:

    from zavek_client import ZavekClient
    z = ZavekClient()                       # the bus starts a server of our own
    z.app_call("LoadCFGFile", "/data/Sample.cfg")
    logic = z.app_get("LogicControl")
    z.get(logic, "ILogicControl", "Status")

As a program (exit status 0 when every step succeeded, 2 when the server
refused one, with its message on standard error):

    zavek_client.py status
    zavek_client.py run CFG FILE... [--dataset 0] [--dsko 0] [--by-mask]
                        [--work-mode 1|2|3]

"run" is the whole control path: set the work mode (1 ТОРВ, 2 ОЛМ, 3 ПЛ)
when asked, load the CFG, add each FILE to the external data set (with
--by-mask: to every external data set whose file mask the name fits), start
the control asynchronously, open the run gate, follow the stage until the
protocols are formed and print the protocol folder.

Needs python3-dbus and the GLib main loop of Debian's interpreter.
"""
import argparse
import sys
import time

import dbus
import dbus.mainloop.glib
from gi.repository import GLib

PREFIX = "org.zavek.ZAVEK."
SERVICE = "org.zavek.ZAVEK"
PROPERTIES = "org.freedesktop.DBus.Properties"
PROT_STOP = 5  # soLCProtStop: the protocols are formed


class ZavekError(Exception):
    """A step the server refused, with its message."""


class ZavekClient:
    def __init__(self, address=None, name=SERVICE):
        dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
        self.bus = dbus.bus.BusConnection(address) if address else dbus.SessionBus()
        # The proxy binds to the server's unique name: the well-known name
        # passes to the next server after our first call.
        self.app = self.bus.get_object(name, "/ZavekApp")
        self.owner = self.app.bus_name

    def _object(self, path):
        return self.bus.get_object(self.owner, path, introspect=False)

    def _guard(self, call):
        try:
            return call()
        except dbus.exceptions.DBusException as e:
            raise ZavekError("%s: %s" % (e.get_dbus_name(), e.get_dbus_message())) from None

    def get(self, path, iface, prop):
        return self._guard(lambda: self._object(path).Get(PREFIX + iface, prop, dbus_interface=PROPERTIES))

    def set(self, path, iface, prop, value):
        # The proxies are not introspected, so the value's variant type is
        # named here: guessed, a Boolean would go as "b", not as a variant.
        return self._guard(lambda: self._object(path).Set(PREFIX + iface, prop, value, dbus_interface=PROPERTIES,
                                                          signature="ssv"))

    def call(self, path, iface, member, *args, timeout=25):
        method = self._object(path).get_dbus_method(member, PREFIX + iface)
        return self._guard(lambda: method(*args, timeout=timeout))

    def app_get(self, prop):
        return self.get("/ZavekApp", "IZavekApp", prop)

    def app_call(self, member, *args):
        return self.call("/ZavekApp", "IZavekApp", member, *args)

    def pid(self):
        daemon = self.bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus")
        return int(daemon.GetConnectionUnixProcessID(self.owner, dbus_interface="org.freedesktop.DBus"))

    def external_data_sets(self):
        """Every external data set of every requested data set, in order."""
        found = []
        for i in range(int(self.app_get("DataSetsCount"))):
            ds = self.call("/ZavekApp", "IZavekApp", "ItemDataSet", dbus.Int32(i))
            for j in range(int(self.get(ds, "IDataSet", "DataSetsKOCount"))):
                ko = self.call(ds, "IDataSet", "ItemDataSetKO", dbus.Int32(j))
                if ko != "/":
                    found.append(ko)
        return found

    def add_file(self, ko, file_name, check_mask=False):
        """True when the file was bound to the external data set."""
        return self.call(ko, "IDataSetKO", "AddFile", dbus.String(file_name), dbus.Boolean(check_mask),
                         dbus.String("")) != "/"

    def run(self, cfg, files, dataset=0, dsko=0, step=0.2, limit=600, by_mask=False, work_mode=None,
            warnings=True):
        """The control path; returns the protocol folder. warnings=False
        leaves the warnings out of the protocols (IAppParams.ProtocolWarnOff)."""
        if isinstance(files, str):
            files = [files]
        if work_mode is not None:
            self.set("/ZavekApp", "IZavekApp", "WorkMode", dbus.Int32(work_mode))
        if not self.app_call("LoadCFGFile", dbus.String(cfg)):
            raise ZavekError("LoadCFGFile: the CFG was not loaded: " + cfg)
        if not warnings:
            # Set once the CFG is loaded: the run still takes it.
            params = self.app_call("AppParam")
            self.set(params, "IAppParams", "ProtocolWarnOff", dbus.Boolean(True))
        if by_mask:
            sets = self.external_data_sets()
            for file_name in files:
                bound = [ko for ko in sets if self.add_file(ko, file_name, True)]
                if not bound:
                    raise ZavekError("AddFile: no external data set takes the file: " + file_name)
        else:
            ds = self.call("/ZavekApp", "IZavekApp", "ItemDataSet", dbus.Int32(dataset))
            ko = self.call(ds, "IDataSet", "ItemDataSetKO", dbus.Int32(dsko))
            for file_name in files:
                if not self.add_file(ko, file_name):
                    raise ZavekError("AddFile: the file was not bound: " + file_name)
        logic = self.app_get("LogicControl")
        loop = GLib.MainLoop()
        outcome = {}

        def replied(result):
            outcome["result"] = bool(result)
            loop.quit()

        def failed(error):
            outcome["error"] = "%s: %s" % (error.get_dbus_name(), error.get_dbus_message())
            loop.quit()

        # Start replies when the run has ended: asynchronously, and the bus
        # waits for it longer than the limit the loop below keeps.
        self._object(logic).get_dbus_method("Start", PREFIX + "ILogicControl")(
            dbus.Boolean(False), reply_handler=replied, error_handler=failed, timeout=limit + 60)
        started = time.monotonic()

        def follow():
            if outcome:
                return False
            if not self.get(logic, "ILogicControl", "Started"):
                self.set(logic, "ILogicControl", "Started", dbus.Boolean(True))
            if time.monotonic() - started > limit:
                outcome["error"] = "the run took longer than %d s" % limit
                loop.quit()
                return False
            return True

        GLib.timeout_add(int(step * 1000), follow)
        loop.run()
        if "error" in outcome:
            raise ZavekError(outcome["error"])
        if self.get(logic, "ILogicControl", "Status") != PROT_STOP:
            raise ZavekError("the run ended before its protocols were formed")
        if not outcome["result"]:
            raise ZavekError("Start: the run failed")
        return str(self.get(logic, "ILogicControl", "PathToReport"))


def main(argv=None):
    parser = argparse.ArgumentParser(description="Drive a running ZAVEK over D-Bus.")
    parser.add_argument("--address", help="bus address (default: the session bus)")
    parser.add_argument("--name", default=SERVICE, help="bus name of the server (default: %(default)s)")
    sub = parser.add_subparsers(dest="command", required=True)
    sub.add_parser("status", help="print the application status, the work mode and the server's pid")
    run = sub.add_parser("run", help="load a CFG, add a file and run the control")
    run.add_argument("cfg")
    run.add_argument("file", nargs="+")
    run.add_argument("--dataset", type=int, default=0)
    run.add_argument("--dsko", type=int, default=0)
    run.add_argument("--by-mask", action="store_true",
                     help="add each file to every external data set whose file mask it fits")
    run.add_argument("--work-mode", type=int, choices=(1, 2, 3),
                     help="the work mode before the CFG is loaded: 1 ТОРВ, 2 ОЛМ, 3 ПЛ")
    run.add_argument("--no-warnings", action="store_true", help="leave the warnings out of the protocols")
    args = parser.parse_args(argv)
    try:
        z = ZavekClient(args.address, args.name)
        if args.command == "status":
            print("Status=%d WorkMode=%d Pid=%d" % (z.app_get("Status"), z.app_get("WorkMode"), z.pid()))
        else:
            print(z.run(args.cfg, args.file, args.dataset, args.dsko, by_mask=args.by_mask,
                        work_mode=args.work_mode, warnings=not args.no_warnings))
    except (ZavekError, dbus.exceptions.DBusException) as e:
        print(str(e), file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())
