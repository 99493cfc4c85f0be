"""The data-set designers as an administrator uses them, from the metadata
editor of the ТОРВ mode to a control run of what was designed.

In the loaded data-set designer of the sample's accounts: three allowed
currencies typed on three lines of the pop-up editor, a mask variable and an
expression variable made on the instances page and used by two rules, then
saved; opened again, only the calculation order of the variables changed,
and "Сохранить" asks and keeps it; a field and an instance added to the
rates. The
project exported as a CFG holds all of it, and a batch control run of that
CFG computes both variables (no «Нет такого поля»: a new variable names no
directory). The export opened again shows the new field and the three
values.
"""
import os
import re
import shutil
import subprocess
import time

import journey as J
import pl_day
import torv_editing

SAMPLE = os.environ.get("JOURNEY_SAMPLE_DIR", "")
ACCOUNTS = "Загружаемый набор данных: Счета клиентов"
LEGAL = "Набор допустимых значений поля"


def list_with(p, within, header):
    """The showing list or grid of a window by one of its column headers."""
    def look():
        for t in p.find_all(within, None, "tree"):
            if header in [J.name_of(c) for c in J.children(t) if J.role_of(c) == "table column header"]:
                return t
        return None
    return p.wait_for(look, 10)


def rows(view):
    table = view.queryTable()
    return [[J.name_of(table.getAccessibleAt(r, c)) for c in range(table.nColumns)] for r in range(table.nRows)]


def cell(view, row, column):
    return view.queryTable().getAccessibleAt(row, column)


def row_of(view, text, column=None):
    for r, cells in enumerate(rows(view)):
        if (column is None and text in cells) or (column is not None and cells[column] == text):
            return r
    raise J.JourneyFailure(f"no row {text!r}: {rows(view)}")


def pop_up_text(p, text, opened=False):
    """The open cell's button (Ctrl+Enter) opens the text editor (opened:
    it is open already); the text replaces what it shows, line by line, and
    "OK" confirms it."""
    if not opened:
        p.keys("ctrl+Return")
    editor = p.window("Редактор текста")
    p.wait_for(lambda: J.has_state(editor, J.pyatspi.STATE_ACTIVE), 10)
    p.keys("ctrl+a")
    for i, line in enumerate(text.split("\n")):
        if i:
            p.keys("Return")
        p.type_text(line)
    p.press(editor, "OK")
    p.wait_for(lambda: not J.has_state(editor, J.pyatspi.STATE_SHOWING), 10)


def type_into_cell(p, view, row, column, text):
    """A double click opens the cell, whose pop-up editor takes the text:
    a cell with a button takes no typing."""
    p.open_editor(cell(view, row, column))
    pop_up_text(p, text)


def add_by_menu(p, view):
    """"Добавить" of a list's pop-up menu, opened on its empty area."""
    x, y, w, h = view.queryComponent().getExtents(J.pyatspi.DESKTOP_COORDS)
    # Above a horizontal scroll bar, below the few rows the lists here hold.
    subprocess.run(["xdotool", "mousemove", str(x + w // 2), str(y + h * 2 // 3)], check=True)
    time.sleep(0.2)
    menu = p.popup(lambda: subprocess.run(["xdotool", "click", "3"], check=True))
    p.keys("Down", "Return")
    p.wait_for(lambda: not J.has_state(menu, J.pyatspi.STATE_SHOWING), 5, waiting="the pop-up menu to close")


def drag(p, source, target):
    """A drag with the left button from one cell onto another, in steps."""
    (x0, y0), (x1, y1) = p.center(source), p.center(target)
    subprocess.run(["xdotool", "mousemove", str(x0), str(y0)], check=True)
    time.sleep(0.2)
    subprocess.run(["xdotool", "mousedown", "1"], check=True)
    for i in range(1, 9):
        subprocess.run(["xdotool", "mousemove", str(x0 + (x1 - x0) * i // 8), str(y0 + (y1 - y0) * i // 8)],
                       check=True)
        time.sleep(0.05)
    time.sleep(0.2)
    subprocess.run(["xdotool", "mouseup", "1"], check=True)
    time.sleep(0.4)


def whole_screen(p, window):
    """The window just shown takes the screen, so that its wide grids need no
    horizontal scrolling (where the accessibility interface places cells)."""
    # The window manager may not have made the new window active yet (a busy
    # machine): getactivewindow then fails, and is asked again.
    deadline = time.monotonic() + J.patient(10)
    while subprocess.run(["xdotool", "getactivewindow", "windowmove", "0", "0", "windowsize", "1280", "1000"],
                         capture_output=True).returncode != 0:
        if time.monotonic() > deadline:
            raise J.JourneyFailure("no active window to give the screen to")
        time.sleep(0.2)
    # The cells are clicked where the bus places them: the window is used
    # once the program itself has taken the new place and size.
    p.wait_for(lambda: (lambda x, y, w, h: x < 40 and y < 60 and w >= 1270)(
        *window.queryComponent().getExtents(J.pyatspi.DESKTOP_COORDS)), 10,
        waiting=f"{J.name_of(window)!r} to take the screen",
        seen=lambda: window.queryComponent().getExtents(J.pyatspi.DESKTOP_COORDS))


def open_designer(p, editor, caption, title):
    p.pick_tab(editor, "Загружаемые наборы данных")
    p.pick_row(editor, caption)
    p.press(editor, "Редактировать НД")
    designer = p.window(title)
    whole_screen(p, designer)
    return designer


def save_designer(p, designer):
    p.press(designer, "Сохранить")
    p.answer("Да", "Сохранить изменения?")
    p.no_window(J.name_of(designer))


def design_accounts(p, editor):
    d = open_designer(p, editor, "Счета клиентов", ACCOUNTS)
    # Three allowed currencies on three lines of the pop-up editor, opened by
    # the cell's button (Ctrl+Enter).
    p.pick_tab(d, "Поля")
    fields = list_with(p, d, LEGAL)
    legal = fields.queryTable()
    column = [J.name_of(legal.getColumnHeader(i)) for i in range(legal.nColumns)].index(LEGAL)
    type_into_cell(p, fields, row_of(fields, "CURR", 1), column, "EUR\nUSD\nRUB")
    p.wait_for(lambda: rows(fields)[row_of(fields, "CURR", 1)][column] == "EUR, USD, RUB", 10)

    # A mask variable and an expression variable of the set's own rules.
    p.pick_tab(d, "Экземпляры правил контроля")
    p.pick_tab(d, "Переменные")
    p.pick_tab(d, "Получение значения параметра по маске")
    mask = list_with(p, d, "Маска выделения значения")
    add_by_menu(p, mask)
    pop_up_text(p, "$V_CUR")
    type_into_cell(p, mask, 0, 1, "ACC")
    type_into_cell(p, mask, 0, 2, "#{5}!1(#{3})#{12}")
    p.wait_for(lambda: rows(mask)[0][:3] == ["$V_CUR", "ACC", "#{5}!1(#{3})#{12}"], 10)
    p.pick_tab(d, "Получение значения параметра по выражению")
    expression = list_with(p, d, "Вычисляемое выражение")
    add_by_menu(p, expression)
    pop_up_text(p, "$V_DBL")
    type_into_cell(p, expression, 1, 1, "SALDO * 2")
    p.wait_for(lambda: rows(expression)[1][:2] == ["$V_DBL", "SALDO * 2"], 10)
    # Two rules read them: the negative balance through the doubled one,
    # the second rule holds wherever the currency digits were taken.
    p.pick_tab(d, "Правила")
    rules = list_with(p, d, "Описание правила")
    formula = [J.name_of(rules.queryTable().getColumnHeader(i)) for i in range(rules.queryTable().nColumns)].index(
        "Вычисляемое выражение")
    type_into_cell(p, rules, row_of(rules, "R_AC_NEG", 0), formula, "$V_DBL < 0")
    type_into_cell(p, rules, row_of(rules, "R_AC_BIG", 0), formula, "STRLEN($V_CUR) = 3")
    p.wait_for(lambda: rows(rules)[row_of(rules, "R_AC_BIG", 0)][formula] == "STRLEN($V_CUR) = 3", 10)
    p.screenshot("accounts-designed")
    save_designer(p, d)


def reorder_accounts(p, editor):
    """Only the calculation order changes; "Сохранить" asks and keeps it."""
    d = open_designer(p, editor, "Счета клиентов", ACCOUNTS)
    p.pick_tab(d, "Экземпляры правил контроля")
    p.pick_tab(d, "Переменные")
    p.press(d, "Определить порядок расчета")
    order = p.window("Порядок расчета")
    view = list_with(p, order, "Идентификатор переменной")
    p.wait_for(lambda: [r[1] for r in rows(view)] == ["$CL_ACC", "$V_CUR", "$V_DBL"], 10)
    drag(p, cell(view, 2, 1), cell(view, 0, 1))
    p.wait_for(lambda: [r[1] for r in rows(view)] == ["$V_DBL", "$CL_ACC", "$V_CUR"], 10)
    p.press(order, "Закрыть")
    p.no_window("Порядок расчета")
    save_designer(p, d)


def add_rates_instance(p, editor):
    d = open_designer(p, editor, "Курсы валют", "Загружаемый набор данных: Курсы валют")
    # A new field: "Добавить" opens its identifier, written through the
    # pop-up editor.
    p.pick_tab(d, "Поля")
    fields = list_with(p, d, LEGAL)
    add_by_menu(p, fields)
    pop_up_text(p, "NOTE")
    p.wait_for(lambda: "NOTE" in [r[1] for r in rows(fields)], 10)
    p.pick_tab(d, "Экземпляры правил контроля")
    instances = list_with(p, d, "Список")
    add_by_menu(p, instances)
    pop_up_text(p, "INST1")
    p.row(instances, "INST1")
    save_designer(p, d)


def export(p, editor, name):
    path = os.path.join(p.work, name)
    p.click(p.find(editor, "Загружаемые наборы данных", "page tab"))
    p.keys("ctrl+shift+s")
    p.choose_file(path)
    p.wait_for(lambda: os.path.exists(path), 20)
    return path


def section_rows(text, header):
    lines = text.split("\r\n")
    for i, line in enumerate(lines):
        if line.startswith(header):
            count = int(line.rsplit(";", 1)[1])
            return lines[i + 1:i + 1 + count]
    raise J.JourneyFailure(f"no section {header}")


def check_export(p, cfg):
    text = open(cfg, "rb").read().decode("cp1251")
    accounts = text[text.index("\r\nACCOUNTS;"):]
    with p.check("the export holds the designed variables in their new order, with no directory"):
        names = [r.split(";")[1] for r in section_rows(accounts, "OLMDATASETMETADATA\\DATASET\\VARS;")]
        if names != ["$V_DBL", "$CL_ACC", "$V_CUR"]:
            raise J.JourneyFailure(f"the variables are {names}")
        for row in section_rows(accounts, "OLMDATASETMETADATA\\DATASET\\VARS;"):
            if row.split(";")[3]:
                raise J.JourneyFailure(f"a variable names a directory: {row}")
    with p.check("the export holds the three allowed currencies"):
        curr = [r for r in section_rows(accounts, "OLMDATASETMETADATA\\DATASET\\FIELDS;") if r.split(";")[1] == "CURR"]
        if not curr or "EUR//USD//RUB" not in curr[0]:
            raise J.JourneyFailure(f"the currency field reads {curr}")


def batch_run(p, cfg):
    """A batch control of the sample's delivery with the exported CFG."""
    batch = J.Program("designers_batch").make_folder()
    delivery = os.path.join(batch.work, "zdelivery_ds")
    pl_day.make_delivery(delivery)
    params = os.path.join(batch.work, "batch.xml")
    with open(params, "w", encoding="cp1251") as f:
        f.write(pl_day.BATCH_PARAMS.format(cfg=cfg, out=os.path.join(batch.work, "out"), d=delivery,
                                           rates=pl_day.RATES))
    subprocess.run([os.path.join(batch.prog, "zavek"), "-AUTO", "-INI", params, "-SILENT", "-NOSTOP", "-LSIS"],
                   cwd=batch.prog, env=batch.environment(), timeout=J.patient(120), stdout=subprocess.PIPE,
                   stderr=subprocess.STDOUT)
    log = batch.log_text()
    with p.check("the run of the exported CFG computes both designed variables"):
        if "Нет такого поля" in log:
            raise J.JourneyFailure("the run looked up a directory field: " + log[-1500:])
        found = pl_day.findings(pl_day.session_folder(os.path.join(batch.work, "out")))
        accounts = open(os.path.join(delivery, "ACC_20250301.TXT"), "rb").read().decode("cp1251").splitlines()
        # Every record that reaches the rules has its currency digits taken;
        # the negative balance is found through the doubled one alone.
        if found.get("20101") != 1 or not found.get("20102") or found["20102"] < len(accounts) - 10:
            raise J.JourneyFailure(f"the findings are {found}")


def reopen_export(p, editor, cfg):
    torv_editing.open_file(p, editor, cfg)
    p.wait_for(lambda: os.path.basename(cfg) in J.name_of(editor), 20)
    d = open_designer(p, editor, "Счета клиентов", ACCOUNTS)
    p.pick_tab(d, "Поля")
    fields = list_with(p, d, LEGAL)
    legal = fields.queryTable()
    column = [J.name_of(legal.getColumnHeader(i)) for i in range(legal.nColumns)].index(LEGAL)
    with p.check("the reopened export keeps the new field"):
        p.press(d, "Отмена")
        p.no_window(ACCOUNTS)
        rates = open_designer(p, editor, "Курсы валют", "Загружаемый набор данных: Курсы валют")
        p.pick_tab(rates, "Поля")
        if "NOTE" not in [r[1] for r in rows(list_with(p, rates, LEGAL))]:
            raise J.JourneyFailure("the field added to the rates is gone")
        p.press(rates, "Отмена")
        p.no_window("Загружаемый набор данных: Курсы валют")
        d = open_designer(p, editor, "Счета клиентов", ACCOUNTS)
        p.pick_tab(d, "Поля")
        fields = list_with(p, d, LEGAL)
    with p.check("the reopened export lists three allowed values"):
        shown = rows(fields)[row_of(fields, "CURR", 1)][column]
        if shown != "EUR, USD, RUB":
            raise J.JourneyFailure(f"the allowed values read {shown!r}")
    p.press(d, "Отмена")
    p.no_window(ACCOUNTS)


def editor_of(p, cfg):
    """The program started for an automation client that sets the ТОРВ mode;
    the work-mode dialog closed without a choice, the metadata editor opened
    from its button on the CFG. The main window and the editor."""
    p.start()
    p.window("Выбор режима работы", timeout=30)
    torv_editing.torv_mode(p)
    modes = p.window("Выбор режима работы")
    p.click(p.find(modes, "Список операций контроля информации:", "label"))
    p.keys("Escape")
    p.no_window("Выбор режима работы")
    main = p.window(re.compile("^Кальвента"))
    p.press(main, "Редактор метаданных")
    editor = p.window(re.compile("^Редактор метаданных"))
    torv_editing.open_file(p, editor, cfg)
    p.wait_for(lambda: os.path.basename(cfg) in J.name_of(editor), 20)
    return main, editor


def close_all(p, main, editor):
    """The editor closed, then the program by its close box and "Да"."""
    p.press(editor, "Закрыть")
    p.no_window(re.compile("^Редактор метаданных"))
    p.click(p.find(main, "Связь наборов и файлов данных", "page tab"))
    p.keys("alt+F4")
    p.answer("Да", re.compile("Закрыть приложение\\?|Завершить работу программы\\?"))
    status = p.wait_exit(60)
    if status != 0:
        raise J.JourneyFailure(f"the program ended with status {status}")


def walk(programs):
    p = J.Program("designers", ["-AUTOMATION"]).make_folder()
    programs.append(p)
    cfg = os.path.join(p.work, "Sample.cfg")
    shutil.copy(os.path.join(SAMPLE, "Sample.cfg"), cfg)
    main, editor = editor_of(p, cfg)

    design_accounts(p, editor)
    reorder_accounts(p, editor)
    add_rates_instance(p, editor)
    exported = export(p, editor, "designed.cfg")
    check_export(p, exported)
    batch_run(p, exported)
    reopen_export(p, editor, exported)

    close_all(p, main, editor)


if __name__ == "__main__":
    J.main(walk)
