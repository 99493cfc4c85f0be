"""The main window as a person meets it, from the CFG to the close box.

A CFG chosen in the work-mode dialog starts a session at once: "Настройки"
and "Очистить текущий сеанс" are offered before any folder is opened. With
nothing linked the control page's tab cannot be entered. A delivery linked
automatically goes on with "Продолжить" to the control page, which lists the
files. "Очистить текущий сеанс" empties both trees and gives the caption
back; the close box asks "Закрыть приложение?" and "Да" ends the program.
"""
import os
import re
import shutil
import time

import journey as J

SAMPLE = os.environ.get("JOURNEY_SAMPLE_DIR", "")
TITLE = "Кальвента (ЗаВеК)"
FILES = ("CL_20250301.XML", "ACC_20250301.TXT")


def selected(tab):
    # The tab list takes the name of its current tab.
    return J.name_of(tab.parent) == J.name_of(tab) or J.has_state(tab, J.pyatspi.STATE_SELECTED)


def shows_row(within, text):
    return any(J.role_of(a) in ("table cell", "tree item") and text in J.name_of(a)
               and J.has_state(a, J.pyatspi.STATE_SHOWING) for a in J.descendants(within))


def walk(programs):
    p = J.Program("main_window", ["-LSIS"]).make_folder()
    programs.append(p)
    delivery = os.path.join(p.work, "zdelivery_mw")
    os.makedirs(delivery)
    for name in FILES:
        shutil.copy(os.path.join(SAMPLE, "delivery", name), delivery)
    shutil.copy(os.path.join(SAMPLE, "Sample.cfg"), p.work)
    p.start()
    main = J.open_cfg(p, os.path.join(p.work, "Sample.cfg"))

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
        p.wait_for(lambda: J.name_of(main) == TITLE, 10)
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
