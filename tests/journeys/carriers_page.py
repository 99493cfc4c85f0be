"""The carriers page with two prepared carriers: "Переместить носитель" moves
the first one's files to the folder the person chooses, and "Очистить все"
asks, then removes every prepared session and carrier, and the first page
becomes active.

The carriers are laid down as a carrier run leaves them ("_OutCD/<run>/CD1"
with its service folder and hash list), the sessions as a run's folders in
"Out".
"""
import os
import re
import shutil

import journey as J

SAMPLE = os.environ.get("JOURNEY_SAMPLE_DIR", "")
RUNS = ("02.01.2025 10.20.30", "03.01.2025 11.00.00")


def lay_carrier(out_cd, run):
    carrier = os.path.join(out_cd, run, "CD1")
    os.makedirs(os.path.join(carrier, "inf"))
    os.makedirs(os.path.join(carrier, "data"))
    for name, text in (("inf/HInfo.dat", "info"), ("inf/attachED.html", "<html/>"), ("data/a.xml.zip", "zip")):
        with open(os.path.join(carrier, name), "w") as f:
            f.write(text)


def walk(programs):
    p = J.Program("carriers_page").make_folder()
    programs.append(p)
    out_cd = os.path.join(p.prog, "_OutCD")
    for run in RUNS:
        lay_carrier(out_cd, run)
    session = os.path.join(p.prog, "Out", "2025.01.02 10.00.00.000")
    os.makedirs(session)
    target = os.path.join(p.work, "moved")
    os.makedirs(target)
    shutil.copy(os.path.join(SAMPLE, "Sample.cfg"), p.work)
    p.start()
    main = J.open_cfg(p, os.path.join(p.work, "Sample.cfg"))

    p.pick_tab(main, "Управление сформированными носителями")
    carriers = p.find(main, "Очистить все", "push button").parent
    first = p.row(carriers, "02.01.2025 10:20:30")
    p.row(carriers, "03.01.2025 11:00:00")
    p.screenshot("carriers")

    # The first carrier to the folder chosen, its files with it.
    p.click(first)
    p.press(carriers, "Переместить носитель")
    p.choose_file(target)
    p.answer("OK", "Носитель успешно перемещен в каталог")
    moved = os.path.join(target, RUNS[0], "CD1")
    with p.check("the carrier's files are in the chosen folder"):
        for name in ("inf/HInfo.dat", "inf/attachED.html", "data/a.xml.zip"):
            if not os.path.isfile(os.path.join(moved, name)):
                raise J.JourneyFailure(f"{name} is not in {moved}")
        if os.path.exists(os.path.join(out_cd, RUNS[0])):
            raise J.JourneyFailure("the carrier stays in _OutCD as well")
    with p.check("the moved carrier leaves the page"):
        p.wait_for(lambda: not any(J.name_of(c) == "02.01.2025 10:20:30" for c in p.find_all(carriers, None,
                                                                                           "table cell")), 10)

    # "Очистить все": every prepared session and carrier goes, and the
    # first page comes back.
    p.press(carriers, "Очистить все")
    p.answer("Да", "Вы уверены, что хотите удалить все подготовленные сеансы и носители?")
    p.wait_for(lambda: not os.listdir(out_cd) and not os.listdir(os.path.join(p.prog, "Out")), 20)
    with p.check("the first page becomes active"):
        tab = p.find(main, "Связь наборов и файлов данных", "page tab")
        p.wait_for(lambda: J.has_state(tab, J.pyatspi.STATE_SELECTED) or J.name_of(tab.parent) == J.name_of(tab), 10)
    p.screenshot("end")


if __name__ == "__main__":
    J.main(walk)
