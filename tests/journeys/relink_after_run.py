"""In the ТОРВ mode a file relinked after a control run takes back the end
of the work until the next run.

An automation client sets the work mode ТОРВ and loads the sample CFG (as
torv_editing and automation_window do); the person links a delivery, goes
on to the control page and runs the control: "Завершить работу" is offered.
Back on the linking page one file is unlinked with "ОТВЯЗАТЬ" and linked
again with "ПРИВЯЗАТЬ" and "Да": "Завершить работу" is greyed, and offered again
once the next run is made.
"""
import os
import shutil

import journey as J
from torv_editing import Z, start_in_torv

SAMPLE = os.environ.get("JOURNEY_SAMPLE_DIR", "")
FILES = ("CL_20250301.XML", "ACC_20250301.TXT")
LINKING = "Связь наборов и файлов данных"


def cells(p, tree, text):
    return [c for c in p.find_all(tree, text, "table cell")]


def trees(p, main):
    """The linking page's trees, left (the files found) and right (the data
    sets and their files), by their place."""
    found = sorted(p.find_all(main, None, "tree"),
                   key=lambda t: t.queryComponent().getExtents(J.pyatspi.DESKTOP_COORDS)[0])
    if len(found) != 2:
        raise J.JourneyFailure(f"the linking page shows {len(found)} trees")
    return found


def work_end(p, main):
    return p.menu_item(main, "Работа", "Завершить работу")


def walk(programs):
    p = J.Program("relink_after_run", ["-AUTOMATION"]).make_folder()
    programs.append(p)
    client, main = start_in_torv(p)
    cfg = os.path.join(p.work, "Sample.cfg")
    shutil.copy(os.path.join(SAMPLE, "Sample.cfg"), cfg)
    if not client.LoadCFGFile(cfg, dbus_interface=Z + "IZavekApp", timeout=J.patient(60)):
        raise J.JourneyFailure("LoadCFGFile answered false")
    delivery = J.lone_initial_folder(p.work, "delivery", "q")
    os.makedirs(delivery)
    for name in FILES:
        shutil.copy(os.path.join(SAMPLE, "delivery", name), delivery)
    J.open_delivery(p, main, delivery)
    for name in FILES:
        p.row(main, name)
    p.press(main, "Продолжить")
    J.run_control(p, main)
    item = work_end(p, main)
    p.wait_for(lambda: p.enabled(item), 10)
    p.screenshot("after-run")

    # One file unlinked and linked again on the first page.
    p.pick_tab(main, LINKING)
    source, linked = trees(p, main)
    p.pick_row(linked, FILES[1])
    p.press(main, "ОТВЯЗАТЬ")
    p.wait_for(lambda: not cells(p, linked, FILES[1]), 10)
    with p.check("an unlinked file takes back the end of the work"):
        p.wait_for(lambda: not p.enabled(item), 5)
    p.pick_row(source, FILES[1])
    p.pick_row(linked, "Файл счетов (текст)")
    p.press(main, "ПРИВЯЗАТЬ")
    p.answer("Да", "Привязать выбранные файлы к набору \"Файл счетов (текст)\"?")
    p.row(linked, FILES[1])
    p.screenshot("relinked")
    with p.check("the relinked file keeps the end of the work greyed"):
        if p.enabled(item):
            raise J.JourneyFailure("\"Завершить работу\" is offered after a relink without a run")
        p.pick_tab(main, "Контроль данных")
        if p.enabled(item):
            raise J.JourneyFailure("\"Завершить работу\" is offered on the control page without a run")

    # The next run gives it back.
    J.run_control(p, main)
    p.wait_for(lambda: p.enabled(item), 10)
    p.screenshot("next-run")


if __name__ == "__main__":
    J.main(walk)
