"""The control of a carrier with its inventory, as the receiving side does it.

A person makes a carrier in the ПЛ mode (a clean file of rates checked, its
session ticked, "Создать носитель") and takes a copy of it as from the disc.
"Выбор режима работы" then offers "Контроль носителя с описью": the copy
is chosen in "Выбор каталога с носителем (носителями) информации" and the
program works on the carrier. "Рассчитать хэш-функцию" opens the
physical-integrity window in its carrier mode: the columns "Соответствие"
and "Ручной ввод значения хэш-функции" show, the computed value matches
the inventory's. A value typed there that differs is not confirmed; the
list cleared and computed again, the run's end says that the carrier
cannot be accepted. "в файл описи" exports the list as an inventory.
"""
import os
import re
import shutil

import journey as J
from carrier_no_room import RATES, ticked_session

REFUSED = "Не совпадают значения хэш-функции для файлов носителя и указанных в описи. Носитель не может быть принят."
PLANTED = "0" * 64


def make_carrier(p, main):
    """The ticked session's carrier; a copy of its run folder as the
    receiving side reads it from the disc."""
    copy = J.lone_initial_folder(p.work, "carrier", "x")
    shutil.copytree(J.make_cd_carrier(p, main), copy)
    return copy


def columns_of(table):
    return [J.name_of(table.getColumnHeader(c)) for c in range(table.nColumns)]


def walk(programs):
    p = J.Program("carrier_control").make_folder()
    programs.append(p)
    main = ticked_session(p)
    copy = make_carrier(p, main)

    # The carrier control, from the work-mode choice of the linking page.
    p.pick_tab(main, "Связь наборов и файлов данных")
    p.press(main, "Выбор режима работы")
    modes = p.window("Выбор режима работы")
    p.press(modes, re.compile(r"^Контроль носителя с описью"))
    folders = p.window("Выбор каталога с носителем (носителями) информации")
    p.type_to_row(folders, os.path.basename(copy))
    add = p.find(folders, "Добавить", "push button")
    p.wait_for(lambda: p.enabled(add), 10)
    p.screenshot("carrier-chosen")
    p.press(folders, "Добавить")
    p.no_window("Выбор каталога с носителем (носителями) информации", timeout=30)
    p.wait_for(lambda: "Контроль носителя" in J.name_of(main), 20)
    p.row(main, RATES)

    # The physical-integrity window in its carrier mode.
    p.press(main, "Рассчитать хэш-функцию")
    hashes = p.window("Контроль физической целостности")
    p.wait_for(lambda: p.find_all(hashes, "Да", "table cell", showing=False), 60)
    table = p.find(hashes, None, "tree").queryTable()
    columns = columns_of(table)
    with p.check("the carrier mode shows the stated values and their confirmation"):
        for caption in ("Соответствие", "Ручной ввод значения хэш-функции"):
            if caption not in columns:
                raise J.JourneyFailure(f"the columns are {columns}")
    stated, confirmed = columns.index("Ручной ввод значения хэш-функции"), columns.index("Соответствие")
    computed = columns.index("Значение хэш-функции")
    row = next(r for r in range(table.nRows) if J.name_of(table.getAccessibleAt(r, 1)) == RATES)
    with p.check("the inventory's value is the computed one"):
        inventory = J.name_of(table.getAccessibleAt(row, stated))
        value = J.name_of(table.getAccessibleAt(row, computed))
        if not value or inventory != value:
            raise J.JourneyFailure(f"the inventory states {inventory!r}, the file gives {value!r}")
    p.screenshot("carrier-mode")

    # A typed value that differs: not confirmed, and the next run's end
    # refuses the carrier.
    p.click(table.getAccessibleAt(row, stated), double=True)
    p.keys("ctrl+a")
    p.type_text(PLANTED)
    p.keys("Return")
    p.wait_for(lambda: J.name_of(table.getAccessibleAt(row, confirmed)) == "Нет", 10)
    p.click(table.getAccessibleAt(row, 1))
    p.keys("ctrl+shift+Delete")
    p.answer("Да", "Очистить список физического контроля данных?")
    p.press(hashes, "Раcчет хэш-функций")
    with p.check("the run's end says that the carrier cannot be accepted"):
        p.answer("OK", REFUSED, timeout=60)
    p.screenshot("refused")

    # "в файл описи": the list as an inventory.
    inventory = os.path.join(p.work, "exported.html")
    with p.check("the inventory export names the carrier's file"):
        # The button's menu is on no bus: its third entry.
        p.press(hashes, "Экспорт")
        p.keys("Down", "Down", "Down", "Return")
        p.choose_file(inventory)
        p.wait_for(lambda: os.path.exists(inventory), 20)
        text = open(inventory, "rb").read().decode("cp1251", "replace")
        if RATES not in text:
            raise J.JourneyFailure(f"{inventory} does not name {RATES}")
    p.press(hashes, "Закрыть")
    p.no_window("Контроль физической целостности")
    p.screenshot("end")


if __name__ == "__main__":
    J.main(walk)
