"""What an automation client does to the window a person sees.

The client sets the work mode ТОРВ (as torv_editing does): the window is
initialised again and stays usable; it loads the sample CFG, which the
window's title then names. "Настройки" is not offered while a client drives
the program. The person links a delivery and computes its hash values: at
this level the stated values can be typed, and one planted that differs
from the computed value is not confirmed. The client applies its parameters, begins a new session and
makes its folder, which stands in the program's results folder and is the
session's report path.
"""
import os
import shutil

import dbus

import journey as J
from torv_editing import PROPS, Z, start_in_torv

SAMPLE = os.environ.get("JOURNEY_SAMPLE_DIR", "")
FILES = ("CL_20250301.XML", "ACC_20250301.TXT")
# A stated value planted for the clients' file: not its own.
PLANTED = "0" * 64


def walk(programs):
    p = J.Program("automation_window", ["-AUTOMATION"]).make_folder()
    programs.append(p)
    client, main = start_in_torv(p)

    # The client loads the CFG: the window's title names it.
    cfg = os.path.join(p.work, "Sample.cfg")
    shutil.copy(os.path.join(SAMPLE, "Sample.cfg"), cfg)
    app = Z + "IZavekApp"
    if not client.LoadCFGFile(cfg, dbus_interface=app, timeout=60):
        raise J.JourneyFailure("LoadCFGFile answered false")
    with p.check("the title names the CFG the client loaded"):
        p.wait_for(lambda: "Sample.cfg" in J.name_of(main), 10)
    with p.check("the settings wait while a client drives the program"):
        if p.enabled(p.find(main, "Настройки", "push button")):
            raise J.JourneyFailure("\"Настройки\" is offered under automation")
    p.screenshot("loaded")

    # Outside the credit organisations' workplace the stated values can be
    # typed: a value that differs from the computed one is not confirmed.
    delivery = os.path.join(p.work, "xdelivery")
    os.makedirs(delivery)
    for name in FILES:
        shutil.copy(os.path.join(SAMPLE, "delivery", name), delivery)
    J.open_delivery(p, main, delivery)
    p.press(main, "Рассчитать хэш-функцию")
    hashes = p.window("Контроль физической целостности")
    p.wait_for(lambda: len(p.find_all(hashes, "Да", "table cell", showing=False)) == len(FILES), 60)
    with p.check("a typed value that differs is not confirmed"):
        tree = p.find(hashes, None, "tree")
        table = tree.queryTable()
        columns = [J.name_of(table.getColumnHeader(c)) for c in range(table.nColumns)]
        stated, confirmed = columns.index("Ручной ввод значения хэш-функции"), columns.index("Соответствие")
        row = next(r for r in range(table.nRows) if J.name_of(table.getAccessibleAt(r, 1)) == FILES[0])
        p.click(table.getAccessibleAt(row, stated), double=True)
        p.type_text(PLANTED)
        p.keys("Return")
        p.wait_for(lambda: J.name_of(table.getAccessibleAt(row, confirmed)) == "Нет", 10)
        p.wait_for(lambda: J.name_of(table.getAccessibleAt(row, stated)) == PLANTED, 5)
        other = next(r for r in range(table.nRows) if J.name_of(table.getAccessibleAt(r, 1)) == FILES[1])
        if J.name_of(table.getAccessibleAt(other, confirmed)) != "Да":
            raise J.JourneyFailure("the other file lost its confirmation")
    p.screenshot("stated")
    p.press(hashes, "Закрыть")
    p.no_window("Контроль физической целостности")

    # The next session's folder, in the results folder.
    client.ApplyParams(dbus_interface=app, timeout=30)
    client.NewSession(dbus.Int32(1), dbus_interface=app, timeout=30)
    logic_path = client.Get(app, "LogicControl", dbus_interface=PROPS)
    logic = dbus.SessionBus().get_object(client.bus_name, logic_path, introspect=False)
    logic.CreateDirectorySession(dbus_interface=Z + "ILogicControl", timeout=30)
    out = os.path.join(p.prog, "Out")
    made = p.wait_for(lambda: [d for d in os.listdir(out) if os.path.isdir(os.path.join(out, d))], 10)
    report = str(logic.Get(Z + "ILogicControl", "PathToReport", dbus_interface=PROPS))
    if len(made) != 1 or os.path.normpath(report) != os.path.join(out, made[0]):
        raise J.JourneyFailure(f"the results folder holds {made}; the report path is {report!r}")
    # The window is still the person's: a page can be chosen.
    p.pick_tab(main, "Просмотр сеансов контроля")
    p.screenshot("end")


if __name__ == "__main__":
    J.main(walk)
