"""The main window as a person meets it, from the CFG to the close box.

A CFG chosen in the work-mode dialog starts a session at once: "Настройки"
and "Очистить текущий сеанс" are offered before any folder is opened. With
nothing linked the control page's tab cannot be entered. The CFG lies in
folders with long Cyrillic names; the work-mode choice opens again on it. A delivery linked
automatically goes on with "Продолжить" to the control page, which lists the
files. "Очистить текущий сеанс" empties both trees and gives the caption
back; the close box asks "Закрыть приложение?" and "Да" ends the program.
A second start while the window is minimised says "Программа уже запущена."
and brings the first window back to the front.
"""
import os
import re
import shutil
import subprocess
import time

import journey as J

SAMPLE = os.environ.get("JOURNEY_SAMPLE_DIR", "")
# The program title by work mode, before the start mode and the CFG.
TITLE = re.compile(r"^Кальвента \(Режим [А-Я]+\)\. ЗаВеК [А-Я]+\.$")
FILES = ("CL_20250301.XML", "ACC_20250301.TXT")
CHAPTER = "РКТФЛ"


def selected(tab):
    # The tab list takes the name of its current tab.
    return J.name_of(tab.parent) == J.name_of(tab) or J.has_state(tab, J.pyatspi.STATE_SELECTED)


def shows_row(within, text):
    return any(J.role_of(a) in ("table cell", "tree item") and text in J.name_of(a)
               and J.has_state(a, J.pyatspi.STATE_SHOWING) for a in J.descendants(within))


def window_state(pid):
    """The program's main X window: whether it is hidden (minimised) and
    whether it is the active one."""
    found = subprocess.run(["xdotool", "search", "--pid", str(pid), "--name", "^Кальвента"],
                           capture_output=True, text=True).stdout.split()
    if not found:
        return None
    wid = found[-1]
    state = subprocess.run(["xprop", "-id", wid, "_NET_WM_STATE"], capture_output=True, text=True).stdout
    active = subprocess.run(["xdotool", "getactivewindow"], capture_output=True, text=True).stdout.strip()
    return {"id": wid, "hidden": "_NET_WM_STATE_HIDDEN" in state, "active": active == wid}


def second_start(p, programs):
    """The program started again from the same folder: its answer, and the
    first window back in front."""
    first = window_state(p.proc.pid)
    if first is None:
        raise J.JourneyFailure("the main window is not on the screen")
    subprocess.run(["xdotool", "windowminimize", "--sync", first["id"]], check=True)
    p.wait_for(lambda: window_state(p.proc.pid)["hidden"], 5)
    second = J.Program("main_window_second", folder=p.work)
    programs.append(second)
    second.proc = subprocess.Popen([os.path.join(p.prog, "zavek")], cwd=p.prog, env=p.environment(),
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    second.answer("OK", "Программа уже запущена.")
    if second.wait_exit(20) == 0:
        raise J.JourneyFailure("the second start ended as a success")
    p.wait_for(lambda: (lambda s: s and not s["hidden"] and s["active"])(window_state(p.proc.pid)), 10)


def walk(programs):
    p = J.Program("main_window", ["-LSIS"]).make_folder()
    programs.append(p)
    delivery = J.lone_initial_folder(p.work, "delivery_mw", "z")
    os.makedirs(delivery)
    for name in FILES:
        shutil.copy(os.path.join(SAMPLE, "delivery", name), delivery)
    # The CFG lies in folders with long Cyrillic names: a path of some 200
    # letters, twice as many bytes.
    deep = p.work
    while len(deep) < 190:
        deep = os.path.join(deep, "Папка_с_длинным_русским_названием"[: max(4, 195 - len(deep))])
    os.makedirs(deep, exist_ok=True)
    cfg = os.path.join(deep, "Sample.cfg")
    shutil.copy(os.path.join(SAMPLE, "Sample.cfg"), cfg)
    p.start()
    # The CFG goes into a chapter other than the first, so that the next
    # opening shows whether the dialog kept it.
    modes = p.window("Выбор режима работы")
    p.pick_tab(modes, CHAPTER)
    main = J.open_cfg(p, cfg)
    with p.check("the caption is the program title, the start mode and the CFG with its whole path"):
        caption = J.name_of(main)
        title, _, rest = caption.partition(" (Штатная конфигурация ")
        # The chosen CFG is loaded from its chapter of the program folder.
        if not TITLE.match(title) or not (rest.startswith("/") and rest.endswith("/%s/Sample.cfg)" % CHAPTER)):
            raise J.JourneyFailure("the caption reads \"%s\"" % caption)

    with p.check("a second start brings the minimised window back"):
        second_start(p, programs)

    with p.check("the work-mode choice opens again on the CFG chosen last"):
        p.press(main, "Выбор режима работы")
        modes = p.window("Выбор режима работы")
        tab = p.find(modes, CHAPTER, "page tab")
        p.wait_for(lambda: selected(tab), 5)
        chosen = p.row(modes, re.compile(r"^Sample\.cfg - "))
        p.wait_for(lambda: J.has_state(chosen, J.pyatspi.STATE_SELECTED), 5)
        p.keys("Escape")
        p.no_window("Выбор режима работы")

    with p.check("a loaded CFG offers the session's commands at once"):
        for command in (("Работа", "Очистить текущий сеанс"), ("Сервис", "Настройки")):
            item = p.menu_item(main, *command)
            p.wait_for(lambda: p.enabled(item), 5)

    with p.check("the control page cannot be entered with nothing linked"):
        control = p.find(main, "Контроль данных", "page tab")
        p.click(control)
        time.sleep(0.5)
        if selected(control):
            raise J.JourneyFailure("the control page was entered with nothing linked")
        p.find(main, "Выбор расположения файлов для контроля", "push button")

    # The delivery, linked automatically.
    J.open_delivery(p, main, delivery)
    for name in FILES:
        p.row(main, name)
    with p.check("the guidance names the next step"):
        p.find(main, "Нажмите кнопку \"Продолжить\"", "label")
    p.screenshot("linked")

    # "Продолжить": the control page lists the linked files.
    p.press(main, "Продолжить")
    p.wait_for(lambda: selected(p.find(main, "Контроль данных", "page tab")), 5)
    with p.check("the control page shows the linked files"):
        for name in FILES:
            p.row(main, re.compile(re.escape(name)))
    with p.check("the control page says what to do next"):
        p.find(main, re.compile(r"^Для продолжения: Нажмите кнопку \"Контроль\. Рассчитать значение хэш-функции\""), "label")
    with p.check("\"Завершить работу\" is not offered before the run"):
        item = p.menu_item(main, "Работа", "Завершить работу")
        if p.enabled(item):
            raise J.JourneyFailure("\"Завершить работу\" is offered before a control run")
    p.screenshot("control-page")

    # "Очистить текущий сеанс": everything goes, the caption is the program's.
    p.pick_tab(main, "Связь наборов и файлов данных")
    p.menu(main, "Работа", "Очистить текущий сеанс")
    p.answer("Да", "Вы уверены, что хотите очистить текущий сеанс?")
    with p.check("a cleared session shows nothing and the bare title"):
        p.wait_for(lambda: J.name_of(main) == title, 10)
        p.wait_for(lambda: not shows_row(main, FILES[0]), 10)
        p.find(main, "Шагов осталось 3 из 3", "label")
    p.screenshot("cleared")

    # The close box asks, the state of the work under the question.
    p.click(p.find(main, "Связь наборов и файлов данных", "page tab"))
    p.keys("alt+F4")
    said = p.answer("Да", "Закрыть приложение?")
    with p.check("the closing question reads the state of the work"):
        if "Контроль данных и подготовка наборов не завершены." not in said:
            raise J.JourneyFailure(f"the question says {said!r}")
    status = p.wait_exit(30)
    if status != 0:
        raise J.JourneyFailure(f"the program ended with status {status}")


if __name__ == "__main__":
    J.main(walk)
