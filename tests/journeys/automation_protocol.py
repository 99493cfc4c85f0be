"""An automation client's protocols, seen in the person's window.

The program is started by hand with "-AUTOMATION"; the client sets the
work mode ТОРВ, loads the sample CFG, loads a parameters file of the
sample's clients into the self-test object and runs it (`AutoTestRun`).
`ILogicControl.ShowProtocol` then opens the run's protocol in the viewer,
a page for the protocol and one for each of its appendices. The client
begins a new session, switches the warnings off through `AppParam`,
applies its parameters and runs the same file through `ILogicControl`: the
protocol of that run holds no warning, which the first one does.
"""
import os
import re
import shutil

import dbus
import dbus.mainloop.glib
from gi.repository import GLib

import journey as J

# Replies to the long calls come through the main loop while the person's
# window is watched.
dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)

from torv_editing import PROPS, Z, start_in_torv  # noqa: E402

SAMPLE = os.environ.get("JOURNEY_SAMPLE_DIR", "")
CLIENTS = "CL_20250301.XML"
WARNING = "ПРЕДУПРЕЖДЕНИЕ."

BATCH_PARAMS = """<?xml version="1.0" encoding="windows-1251"?>
<ZAVEK><PARAMS>
<PARAM><Code>MPR_AUTO_METADATAFILE</Code><ValS>{cfg}</ValS></PARAM>
</PARAMS><INIOPERATIONS>
<INIOPERATION><NPP>1</NPP><INIDATASETKO><DSKOID>KO_CLIENTS</DSKOID><INIFILES>
<INIFILE><FileName>{file}</FileName></INIFILE></INIFILES></INIDATASETKO></INIOPERATION>
</INIOPERATIONS></ZAVEK>
"""


def call(obj, member, iface, *args, timeout=120):
    """Calls a member without waiting for its reply; the outcome, filled in
    when the reply comes (`replied`)."""
    outcome = {}
    obj.get_dbus_method(member, iface)(*args, timeout=J.patient(timeout),
                                       reply_handler=lambda *r: outcome.update(reply=r),
                                       error_handler=lambda e: outcome.update(error=e))
    return outcome


def replied(p, outcome, member, timeout=120):
    """Waits for the reply; meanwhile the window that closes a finished run
    is closed as a person closes it."""
    context = GLib.MainContext.default()

    def ended():
        while context.iteration(False):
            pass
        for w in p.windows():
            if J.name_of(w) == "Протоколы сформированы" and J.has_state(w, J.pyatspi.STATE_SHOWING):
                p.press(w, "Закрыть")
        return outcome
    p.wait_for(ended, timeout)
    if "error" in outcome:
        raise J.JourneyFailure(f"{member} failed: {outcome['error'].get_dbus_message()}")
    return outcome["reply"]


def call_and_wait(p, obj, member, iface, *args, timeout=120):
    return replied(p, call(obj, member, iface, *args, timeout=timeout), member, timeout)


def protocols(folder):
    """The text of the session's protocol and its appendices."""
    text = ""
    for name in sorted(os.listdir(folder)):
        if name.startswith("ProtocolDM") and name.endswith(".txt"):
            with open(os.path.join(folder, name), "rb") as f:
                text += f.read().decode("cp1251", "replace")
    return text


def walk(programs):
    p = J.Program("automation_protocol", ["-AUTOMATION"]).make_folder()
    programs.append(p)
    cfg = os.path.join(p.work, "Sample.cfg")
    shutil.copy(os.path.join(SAMPLE, "Sample.cfg"), cfg)
    delivery = os.path.join(p.work, "delivery")
    os.makedirs(delivery)
    shutil.copy(os.path.join(SAMPLE, "delivery", CLIENTS), delivery)
    params = os.path.join(p.work, "batch.xml")
    with open(params, "w", encoding="cp1251") as f:
        f.write(BATCH_PARAMS.format(cfg=cfg, file=os.path.join(delivery, CLIENTS)))

    client, main = start_in_torv(p)
    bus = dbus.SessionBus()
    obj = lambda path: bus.get_object(client.bus_name, path, introspect=False)  # noqa: E731
    app = Z + "IZavekApp"
    if not client.LoadCFGFile(cfg, dbus_interface=app, timeout=J.patient(60)):
        raise J.JourneyFailure("LoadCFGFile answered false")

    # The self-test object runs the parameters file as the batch key does.
    auto = obj(client.AutoTest(dbus_interface=app, timeout=J.patient(30)))
    if not auto.AutoTestLoaded(params, dbus_interface=Z + "IAppAutoControl", timeout=J.patient(60)):
        raise J.JourneyFailure("AutoTestLoaded answered false")
    call_and_wait(p, auto, "AutoTestRun", Z + "IAppAutoControl", True)
    first = str(auto.Get(Z + "IAppAutoControl", "PathToSeans", dbus_interface=PROPS))
    with p.check("the first run's protocol holds the sample's warnings"):
        if WARNING not in protocols(first):
            raise J.JourneyFailure(f"no warning in the protocols of {first}: {sorted(os.listdir(first))}")

    # The protocol in the viewer, a page for each of its appendices.
    logic = obj(client.Get(app, "LogicControl", dbus_interface=PROPS))
    # The viewer is the person's until it is closed; the call replies then.
    shown = call(logic, "ShowProtocol", Z + "ILogicControl", timeout=60)
    viewer = p.window(re.compile(r"^ProtocolDM\.txt$"))
    with p.check("the viewer shows the protocol and each of its appendices"):
        written = sorted(n for n in os.listdir(first) if re.fullmatch(r"ProtocolDM.*\.txt", n))
        pages = p.wait_for(lambda: sorted(J.name_of(t) for t in p.find_all(viewer, None, "page tab")), 10)
        if pages != written or len(pages) < 2:
            raise J.JourneyFailure(f"the viewer's pages are {pages}; the run wrote {written}")
    p.screenshot("viewer")
    p.menu(viewer, "Файл", "Выход")
    p.no_window(re.compile(r"^ProtocolDM\.txt$"))
    replied(p, shown, "ShowProtocol", 30)

    # A new session with the warnings off: its protocol holds none.
    client.NewSession(dbus.Int32(1), dbus_interface=app, timeout=J.patient(30))
    switches = obj(client.AppParam(dbus_interface=app, timeout=J.patient(30)))
    switches.Set(Z + "IAppParams", "ProtocolWarnOff", True, dbus_interface=PROPS, signature="ssv", timeout=J.patient(30))
    client.ApplyParams(dbus_interface=app, timeout=J.patient(30))
    if not client.LoadCFGFile(cfg, dbus_interface=app, timeout=J.patient(60)):
        raise J.JourneyFailure("LoadCFGFile answered false in the new session")
    for i in range(int(client.Get(app, "DataSetsCount", dbus_interface=PROPS))):
        ds = obj(client.ItemDataSet(dbus.Int32(i), dbus_interface=app))
        for j in range(int(ds.Get(Z + "IDataSet", "DataSetsKOCount", dbus_interface=PROPS))):
            ko = ds.ItemDataSetKO(dbus.Int32(j), dbus_interface=Z + "IDataSet")
            if ko != "/":
                obj(ko).AddFile(os.path.join(delivery, CLIENTS), True, "", dbus_interface=Z + "IDataSetKO")
    logic = obj(client.Get(app, "LogicControl", dbus_interface=PROPS))
    logic.Set(Z + "ILogicControl", "Started", True, dbus_interface=PROPS, signature="ssv")
    call_and_wait(p, logic, "Start", Z + "ILogicControl", False)
    second = str(logic.Get(Z + "ILogicControl", "PathToReport", dbus_interface=PROPS))
    with p.check("the protocol after the warnings were switched off holds none"):
        if os.path.normpath(second) == os.path.normpath(first):
            raise J.JourneyFailure(f"the second run wrote into the first one's folder {first}")
        text = protocols(second)
        if not text:
            raise J.JourneyFailure(f"no protocol in {second}: {sorted(os.listdir(second))}")
        if WARNING in text:
            raise J.JourneyFailure(f"the protocol of {second} holds a warning")
    p.screenshot("end")


if __name__ == "__main__":
    J.main(walk)
