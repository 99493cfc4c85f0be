"""What an automation client does to the window a person sees.

The client sets the work mode ТОРВ (as torv_editing does): the window is
initialised again and stays usable; it loads the sample CFG, which the
window's title then names. "Настройки" waits while there is no session to
set. The person links a delivery and computes its hash values: at this
level the stated values can be typed, and one planted that differs from the
computed value is not confirmed. "Настройки" then lists its pages with
"Каталоги" and "Тип СУБД"; the results and service folders are changed
there: the client reads the new temporary folder, and the person's control
run makes its session in the new results folder. The client applies its
parameters, begins a new session and makes its folder, which stands in the
chosen results folder too and is the session's report path.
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


def sessions_in(folder):
    return [d for d in os.listdir(folder) if os.path.isdir(os.path.join(folder, d))]


def choose_folders(p, main):
    """"Настройки" at this level lists its pages; on "Каталоги" the results
    and the service folders are typed anew and applied. The two folders."""
    out, service = os.path.join(p.work, "results2"), os.path.join(p.work, "service2")
    for folder in (out, service):
        os.makedirs(folder)
    p.press(main, "Настройки")
    settings = p.window("Настройки")
    with p.check("the settings list their pages, \"Каталоги\" and \"Тип СУБД\" among them"):
        pages = [J.name_of(i) for i in p.find_all(settings, None, "list item")]
        if not {"Каталоги", "Тип СУБД"} <= set(pages):
            raise J.JourneyFailure(f"the page list offers {pages}")
    p.click(p.find(settings, "Каталоги", "list item"))
    results = p.find(settings, "Каталог с результатами контроля:", "text")
    temp = p.find(settings, "Каталог для служебной информации:", "text")
    if os.path.normpath(p.text_of(results)) != os.path.join(p.prog, "Out"):
        raise J.JourneyFailure(f"the results folder reads {p.text_of(results)!r}")
    p.set_text(results, out)
    p.set_text(temp, service)
    p.screenshot("settings-folders")
    p.press(settings, "Применить")
    p.no_window("Настройки")
    return out, service


def run_control(p, main, out):
    """The control run from the window: its session folder stands in the
    chosen results folder, none in the program's own."""
    p.press(main, "Продолжить")
    J.run_control(p, main)
    with p.check("the run's session folder stands in the chosen results folder"):
        made = sessions_in(out)
        if len(made) != 1 or not os.path.exists(os.path.join(out, made[0], "ProtocolDM.txt")):
            raise J.JourneyFailure(f"the chosen results folder holds {made}")
        own = os.path.join(p.prog, "Out")
        if os.path.isdir(own) and sessions_in(own):
            raise J.JourneyFailure(f"the program's own results folder holds {sessions_in(own)}")


def walk(programs):
    p = J.Program("automation_window", ["-AUTOMATION"]).make_folder()
    programs.append(p)
    client, main = start_in_torv(p)

    # The client loads the CFG: the window's title names it.
    cfg = os.path.join(p.work, "Sample.cfg")
    shutil.copy(os.path.join(SAMPLE, "Sample.cfg"), cfg)
    app = Z + "IZavekApp"
    if not client.LoadCFGFile(cfg, dbus_interface=app, timeout=J.patient(60)):
        raise J.JourneyFailure("LoadCFGFile answered false")
    with p.check("the title names the CFG the client loaded"):
        p.wait_for(lambda: "Sample.cfg" in J.name_of(main), 10)
    with p.check("the settings wait for a session to set: no start, no carrier yet"):
        if p.enabled(p.find(main, "Настройки", "push button")):
            raise J.JourneyFailure("\"Настройки\" is offered before there is a session")
    p.screenshot("loaded")

    # Outside the credit organisations' workplace the stated values can be
    # typed: a value that differs from the computed one is not confirmed.
    delivery = J.lone_initial_folder(p.work, "delivery", "x")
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

    out, service = choose_folders(p, main)
    with p.check("the client reads the chosen service folder as the program's temporary folder"):
        tmp = os.path.normpath(str(client.Get(app, "TmpDir", dbus_interface=PROPS)))
        if tmp != service:
            raise J.JourneyFailure(f"the temporary folder is {tmp!r}, not {service!r}")
    run_control(p, main, out)

    # The next session's folder, in the results folder.
    before = set(sessions_in(out))
    client.ApplyParams(dbus_interface=app, timeout=J.patient(30))
    client.NewSession(dbus.Int32(1), dbus_interface=app, timeout=J.patient(30))
    logic_path = client.Get(app, "LogicControl", dbus_interface=PROPS)
    logic = dbus.SessionBus().get_object(client.bus_name, logic_path, introspect=False)
    logic.CreateDirectorySession(dbus_interface=Z + "ILogicControl", timeout=J.patient(30))
    made = p.wait_for(lambda: sorted(set(sessions_in(out)) - before), 10)
    report = str(logic.Get(Z + "ILogicControl", "PathToReport", dbus_interface=PROPS))
    if len(made) != 1 or os.path.normpath(report) != os.path.join(out, made[0]):
        raise J.JourneyFailure(f"the results folder gained {made}; the report path is {report!r}")
    # The window is still the person's: a page can be chosen.
    p.pick_tab(main, "Просмотр сеансов контроля")
    p.screenshot("end")


if __name__ == "__main__":
    J.main(walk)
