"""The operation designer as an administrator uses it, from the metadata
editor of the ТОРВ mode.

The rates' operation of the sample, whose loaded set has one instance of
rules: a field link loses its loaded field by a drag onto the loaded list and
gets it back by a drag from there, two links exchange their loaded fields by
a drag of one onto the other by the loaded band, and their external ones by
the external band, and the combo under the chart's root chooses
the instance. "Сохранить" asks "Cохранить изменения?"; "Да" keeps it all, as
the designer opened again and the exported CFG show. In the index list of
the accounts' operation an index is inserted above another and deleted from
its menu, an external set moved up and an index's description edited. The
XSD row's button of the clients' external designer opens its multi-select
dialog in "Metadata/XSD/", and the two schemas chosen are joined there.
"""
import os
import re
import time

import journey as J
import designers as D

SAMPLE = os.environ.get("JOURNEY_SAMPLE_DIR", "")
INSTANCE_ID = "83027440-C2A6-4118-A072-91272260"
DESIGNER = re.compile("^Проектировщик операций контроля")
CLIENTS, ACCOUNTS = "Файл клиентов (XML)", "Файл счетов (текст)"


def sample_with_instance(path):
    """The sample whose rates have an instance of rules named INST1."""
    text = open(os.path.join(SAMPLE, "Sample.cfg"), "rb").read().decode("cp1251")
    after = "1;20201;Курс валюты не положителен;;2;2;2;2;1;1\r\n"
    if after not in text:
        raise J.JourneyFailure("the sample's rates changed: no place for the instance")
    text = text.replace(after, after + "OLMDATASETMETADATA\\DATASET\\INSTANCES\r\n1\r\n"
                        "OLMDATASETMETADATA\\DATASET\\INSTANCES\\INSTANCE\r\n"
                        f"{INSTANCE_ID};INST1;О;ЭСД\r\n")
    with open(path, "wb") as f:
        f.write(text.encode("cp1251"))


def open_rates_operation(p, editor):
    p.pick_tab(editor, "Операции контроля (преобразования)")
    p.pick_row(editor, "Файл курсов валют (DBF)")
    p.press(editor, "Редактировать операцию")
    designer = p.window(DESIGNER)
    D.whole_screen(p, designer)
    # The two data-set lists have the same headers in another order.
    lists = [t for t in p.find_all(designer, None, "tree")
             if "Действие" in [J.name_of(c) for c in J.children(t) if J.role_of(c) == "table column header"]]
    lists.sort(key=lambda t: t.queryComponent().getExtents(J.pyatspi.DESKTOP_COORDS)[0])
    loaded = lists[0]
    links = D.list_with(p, designer, "Связь")
    return designer, loaded, links


def left_sides(links):
    return [r[2] for r in D.rows(links)]


def right_sides(links):
    return [r[7] for r in D.rows(links)]


def edit_indexes(p, editor):
    """The index list of the accounts' operation: an index inserted above
    another and deleted again from its menu (the question asked), the second
    external set moved up, an index's description edited; kept by
    "Сохранить" and the designer's "Да"."""
    p.pick_tab(editor, "Операции контроля (преобразования)")
    p.pick_row(editor, "Файл счетов (текст), Файл клиентов (XML)")
    p.press(editor, "Редактировать операцию")
    designer = p.window(DESIGNER)
    D.whole_screen(p, designer)
    p.popup(lambda: p.press(designer, "Создать"))
    p.keys("Down", "Return")  # "Создать индекс": the index list
    indexes = p.window("Индексы")
    view = p.find_all(indexes, None, "tree")[0]

    def names():
        return [r[1] for r in D.rows(view)]

    def menu(row, downs):
        """The row's pop-up menu, its entry chosen by the keyboard (the
        disabled ones are passed over)."""
        p.popup(lambda: p.click(D.cell(view, row, 1), button=3))
        p.keys(*(["Down"] * downs), "Return")

    p.wait_for(lambda: names() == [CLIENTS, "KIDX_CLIENT", ACCOUNTS, "KIDX_ACC_CL"], 10)
    menu(1, 3)  # "Добавить индекс выше"
    p.wait_for(lambda: names() == [CLIENTS, "INDEX_001", "KIDX_CLIENT", ACCOUNTS, "KIDX_ACC_CL"], 10)
    menu(1, 2)  # "Удалить индекс"
    p.answer("Да", 'Вы уверены, что хотите удалить "INDEX_001"?')
    p.wait_for(lambda: names() == [CLIENTS, "KIDX_CLIENT", ACCOUNTS, "KIDX_ACC_CL"], 10)
    menu(2, 2)  # "Переместить выше" of the accounts' set
    p.wait_for(lambda: names() == [ACCOUNTS, "KIDX_ACC_CL", CLIENTS, "KIDX_CLIENT"], 10)
    p.click(D.cell(view, 1, 2))  # the description opens the text editor
    D.pop_up_text(p, "By client", opened=True)
    p.wait_for(lambda: D.rows(view)[1][2] == "By client", 10)
    p.press(indexes, "Сохранить")
    p.answer("Да", "Сохранить изменения?")
    p.no_window("Индексы")
    p.press(designer, "Сохранить")
    p.answer("Да", "Cохранить изменения?")
    p.no_window(DESIGNER)


def pick_xsd(p, editor):
    """The XSD row's button of the clients' external designer: the
    multi-select dialog opens in "Metadata/XSD/", two names chosen there are
    joined into the row; kept by "Сохранить" and "Да"."""
    p.pick_tab(editor, "Внешние наборы данных")
    p.pick_row(editor, CLIENTS)
    p.press(editor, "Редактировать НД")
    title = "Внешний набор данных: " + CLIENTS
    designer = p.window(title)
    D.whole_screen(p, designer)
    grid = D.list_with(p, designer, "Значение")
    row = next(i for i, r in enumerate(D.rows(grid)) if r[0] == "18" and "XSD" in r[1])
    p.open_editor(D.cell(grid, row, 2))
    p.keys("ctrl+Return")
    p.window("Имя XSD файла, используемого для контроля документов в формате XML")
    # Names without a folder: the dialog stands in the folder of the schemas.
    p.choose_file('"a.xsd" "b.xsd"')
    p.wait_for(lambda: D.rows(grid)[row][2] == "a.xsd//b.xsd", 10)
    p.press(designer, "Сохранить")
    p.answer("Да", "Сохранить изменения?")
    p.no_window(title)


def walk(programs):
    p = J.Program("designers_operation", ["-AUTOMATION"]).make_folder()
    programs.append(p)
    cfg = os.path.join(p.work, "Instance.cfg")
    sample_with_instance(cfg)
    schemas = os.path.join(p.prog, "Metadata", "XSD")
    os.makedirs(schemas, exist_ok=True)
    for name in ("a.xsd", "b.xsd"):
        with open(os.path.join(schemas, name), "w") as f:
            f.write('<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema"/>\n')
    main, editor = D.editor_of(p, cfg)

    designer, loaded, links = open_rates_operation(p, editor)
    p.wait_for(lambda: left_sides(links) == ["CURR", "RDATE", "RATE"], 10)
    # A link's loaded field dragged onto the loaded list leaves the link.
    D.drag(p, D.cell(links, 0, 2), D.cell(loaded, 2, 2))
    p.wait_for(lambda: left_sides(links)[0] == "", 10)
    # The field dragged from the list onto the link's row goes back into it.
    D.drag(p, D.cell(loaded, D.row_of(loaded, "CURR", 2), 2), D.cell(links, 0, 2))
    p.wait_for(lambda: left_sides(links)[0] == "CURR", 10)
    # One link dragged onto another by its loaded band exchanges the fields.
    D.drag(p, D.cell(links, 1, 2), D.cell(links, 2, 2))
    p.wait_for(lambda: left_sides(links) == ["CURR", "RATE", "RDATE"], 10)
    # By the external band it is the external fields that change places.
    D.drag(p, D.cell(links, 0, 7), D.cell(links, 1, 7))
    p.wait_for(lambda: right_sides(links) == ["RDATE", "CURR", "RATE"], 10)
    # The combo under the chart's root: the instance instead of the base rules.
    combo = p.find(designer, "Базовые правила контроля", "combo box")
    p.click(combo)
    p.wait_for(lambda: J.has_state(combo, J.pyatspi.STATE_EXPANDED), 5, waiting="the combo's list to open")
    p.keys("Down", "Return")
    p.wait_for(lambda: J.name_of(combo) == "INST1", 10)
    p.screenshot("operation-designed")
    p.press(designer, "Сохранить")
    p.answer("Да", "Cохранить изменения?")
    p.no_window(DESIGNER)

    # Opened again: the links and the instance as they were saved.
    designer, loaded, links = open_rates_operation(p, editor)
    with p.check("the reopened operation keeps the exchanged links"):
        p.wait_for(lambda: left_sides(links) == ["CURR", "RATE", "RDATE"], 10)
        p.wait_for(lambda: right_sides(links) == ["RDATE", "CURR", "RATE"], 10)
    with p.check("the reopened operation keeps the chosen instance"):
        p.find(designer, "INST1", "combo box")
    p.press(designer, "Отмена")
    p.no_window(DESIGNER)

    edit_indexes(p, editor)
    pick_xsd(p, editor)

    exported = D.export(p, editor, "operation.cfg")
    with p.check("the export keeps the index list's changes"):
        text = open(exported, "rb").read().decode("cp1251")
        if "KIDX_ACC_CL;By client" not in text or "INDEX_001" in text:
            raise J.JourneyFailure("the accounts' index is not as the index list left it")
    with p.check("the export names the two schemas of the clients"):
        if "a.xsd//b.xsd" not in open(exported, "rb").read().decode("cp1251"):
            raise J.JourneyFailure("the clients' XSD names are not in the export")
    with p.check("the exported operation reads the instance's rules"):
        text = open(exported, "rb").read().decode("cp1251")
        if "OPERATIONSONDATASET\\DATASETINFO\r\n" + INSTANCE_ID + "\r\n" not in text:
            raise J.JourneyFailure("the operations name no instance")

    D.close_all(p, main, editor)


if __name__ == "__main__":
    J.main(walk)
