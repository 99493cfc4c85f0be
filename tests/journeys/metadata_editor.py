"""The metadata editor's project files and database tab, as an
administrator works them in the ТОРВ mode.

The sample CFG is opened; a general parameter is changed; on "Работа с БД"
settings are made, a ";" in "Адрес сервера" is found by "Проверка ошибок в
метаданных" and mended, a column is renamed away from its field (the
warning picture shows) and its width changed in the type pop-up (the script
follows). The project is saved and the CFG exported, the existing settings
file kept after "Нет"; both reopen with every change and save again to the
same bytes. A settings file whose driver is "PG" stays "PG" through a save;
one that no longer fits the CFG gets the structure question, and "Да"
builds settings that fit.
"""
import os
import re
import shutil
import subprocess

import pyatspi

import journey as J
import torv_editing as T

# Latin letters: the display types them alike under every keyboard layout.
COMPANY = "Proverka Ltd"
COLUMN = "INN_CODE"
PASSWORD = "Secr3t-pw"


def read(path):
    with open(path, "rb") as f:
        return f.read()


def stamp(path):
    st = os.stat(path)
    return st.st_ino, st.st_mtime_ns


def save_in_place(p, editor, *paths):
    """"Сохранить проект" on a project opened from its file: it is written
    again in place, each file through a new one renamed over it."""
    before = [stamp(f) for f in paths]
    p.press(editor, "Сохранить проект")
    p.wait_for(lambda: all(stamp(f) != b for f, b in zip(paths, before)), 10)


def colours(acc):
    """How many colours the inside of a widget shows on the screen: a
    plain cell shows one, a cell with a picture many."""
    x, y, w, h = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    shot = subprocess.run(["import", "-window", "root", "-crop", f"{w - 6}x{h - 4}+{x + 3}+{y + 2}", "png:-"],
                          capture_output=True, check=True).stdout
    out = subprocess.run(["identify", "-format", "%k", "png:-"], input=shot, capture_output=True, check=True)
    return int(out.stdout.decode().strip() or 0)


def links(p, editor):
    """The link tree of the shown table page: its rows' cells by field."""
    tree = p.row(editor, "INN").parent
    table = tree.queryTable()
    rows = {}
    for r in range(table.nRows):
        cells = [table.getAccessibleAt(r, c) for c in range(table.nColumns)]
        rows[J.name_of(cells[0])] = cells
    return rows


def start_editor(p, cfg, main=None):
    """The metadata editor of the ТОРВ mode on the CFG; the program started
    unless its main window is given."""
    if main is None:
        _, main = T.start_in_torv(p)
    p.press(main, "Редактор метаданных")
    editor = p.window(re.compile("^Редактор метаданных"))
    T.open_file(p, editor, cfg)
    p.wait_for(lambda: os.path.basename(cfg) in J.name_of(editor), 20)
    return editor


def type_into(p, editor, caption, text):
    p.click(p.find(editor, caption, "text"))
    p.keys("ctrl+a", "BackSpace")
    if text:
        p.type_text(text)


def open_again(p, editor, path):
    T.open_file(p, editor, path)
    p.wait_for(lambda: os.path.basename(path) in J.name_of(editor), 20)


def export(p, editor, path, keep_settings):
    """"Экспорт CFG" by its shortcut; the settings file beside it exists, so
    the overwrite question comes and is answered."""
    p.click(p.find(editor, "Загружаемые наборы данных", "page tab"))
    p.keys("ctrl+shift+s")
    p.choose_file(path)
    p.answer("Нет" if keep_settings else "Да", "Указанное имя файла уже используется.")
    p.wait_for(lambda: os.path.exists(path), 20)


def walk(programs):
    p = J.Program("metadata_editor", ["-AUTOMATION"]).make_folder()
    programs.append(p)
    cfg = os.path.join(p.work, "Sample.cfg")
    shutil.copy(os.path.join(T.SAMPLE, "Sample.cfg"), cfg)
    project = os.path.join(p.work, "edited.prj")
    export_cfg = os.path.join(p.work, "edited.cfg")
    settings = os.path.join(p.work, "load.XML")
    editor = start_editor(p, cfg)

    # A general parameter.
    p.pick_tab(editor, "Общие параметры")
    type_into(p, editor, "Фирменное наименование КО", COMPANY)

    # Settings for the database; the connection fields go into ";"-separated
    # texts, so the check refuses a ";" in one of them.
    p.pick_tab(editor, "Работа с БД")
    type_into(p, editor, "Имя файла", "load")
    p.press(editor, "Создать SQL запрос")
    p.wait_for(lambda: p.text_of(p.find(editor, "Имя файла", "text")) == "load.XML", 10)
    for caption, text in (("Адрес сервера", "db;example"), ("База данных", "zavek"), ("Имя пользователя", "loader")):
        type_into(p, editor, caption, text)
    p.click(p.find(editor, "Пароль", "password text"))
    p.type_text(PASSWORD)
    p.press(editor, "Проверка ошибок в метаданных")
    p.answer("ОК", 'В значении поля "Адрес сервера" присутствует разделитель ";"')
    type_into(p, editor, "Адрес сервера", "db.example")
    p.press(editor, "Проверка ошибок в метаданных")
    said = p.answer("ОК", "Ошибок не выявлено.")
    if "Результаты контроля" not in said:
        raise J.JourneyFailure(f"the check's all-clear reads {said!r}")

    # A column renamed away from its field, and its width in the type pop-up.
    p.pick_tab(editor, "Операции")
    rows = links(p, editor)
    plain = colours(rows["INN"][2])
    p.click(rows["INN"][1], double=True)
    p.keys("ctrl+a")
    p.type_text(COLUMN)
    p.keys("Return")
    p.wait_for(lambda: J.name_of(links(p, editor)["INN"][1]) == COLUMN, 10)
    p.click(links(p, editor)["ID"][0])
    with p.check("a column named otherwise than its field shows the warning picture"):
        shown = p.wait_for(lambda: colours(links(p, editor)["INN"][2]) > plain + 2, 5)
    p.click(links(p, editor)["INN"][4], double=True)
    # The pop-up is on no bus: its spin has the keyboard.
    p.keys("ctrl+a")
    p.type_text("30")
    p.keys("Return")
    p.wait_for(lambda: J.name_of(links(p, editor)["INN"][4]) == "Строка(30)", 10)
    p.pick_tab(editor, "Таблица")
    script = p.text_of(p.find(editor, "Команда создания таблицы", "text"))
    if f"{COLUMN} VARCHAR(30)" not in script:
        raise J.JourneyFailure(f"the script does not follow the link:\n{script}")
    p.screenshot("db-tab")

    # The project saved with its settings beside it; the export finds them
    # there, and "Нет" keeps them as they are.
    p.press(editor, "Сохранить проект")
    p.choose_file(project)
    p.wait_for(lambda: os.path.exists(project) and os.path.exists(settings), 20)
    saved_settings = read(settings)
    if PASSWORD.encode() in saved_settings or PASSWORD.encode() in read(project):
        raise J.JourneyFailure("the password went into a saved file")
    export(p, editor, export_cfg, keep_settings=True)
    if read(settings) != saved_settings:
        raise J.JourneyFailure("the settings file changed although the overwrite was refused")

    # Both reopen with every change, and save again to the same bytes.
    saved_project, exported = read(project), read(export_cfg)
    for path in (project, export_cfg):
        open_again(p, editor, path)
        p.pick_tab(editor, "Общие параметры")
        shown = p.text_of(p.find(editor, "Фирменное наименование КО", "text"))
        if shown != COMPANY:
            raise J.JourneyFailure(f"{os.path.basename(path)} reopened shows the company {shown!r}")
        p.pick_tab(editor, "Работа с БД")
        p.pick_tab(editor, "Операции")
        inn = links(p, editor)["INN"]
        if (J.name_of(inn[1]), J.name_of(inn[4])) != (COLUMN, "Строка(30)"):
            raise J.JourneyFailure(f"{os.path.basename(path)} reopened shows the link "
                                   f"{J.name_of(inn[1])!r} {J.name_of(inn[4])!r}")
    again = os.path.join(p.work, "again.cfg")
    export(p, editor, again, keep_settings=False)
    if read(again) != exported:
        raise J.JourneyFailure("the reopened CFG exports to other bytes")
    if read(settings) != saved_settings:
        raise J.JourneyFailure("the settings saved again differ from the first save")
    open_again(p, editor, project)
    save_in_place(p, editor, project, settings)
    if read(project) != saved_project or read(settings) != saved_settings:
        raise J.JourneyFailure("the reopened project saves to other bytes")

    # A driver the server list does not hold is kept by a save that never
    # opens the database tab.
    with open(settings, "wb") as f:
        f.write(saved_settings.replace(b"MSSQL", b"PG"))
    open_again(p, editor, project)
    p.pick_tab(editor, "Общие параметры")
    save_in_place(p, editor, project, settings)
    if read(settings) != saved_settings.replace(b"MSSQL", b"PG"):
        lines = [line for line in read(settings).decode("cp1251").splitlines() if "Driver" in line or "Server" in line]
        raise J.JourneyFailure(f"the PG settings were saved as {lines}")

    # Settings that no longer fit the CFG: the structure question, and "Да"
    # builds settings that fit.
    fitting = read(settings)
    with open(settings, "wb") as f:
        f.write(fitting.replace(b">INN<", b">INN_GONE<"))
    T.open_file(p, editor, project)
    p.answer("Да", "Структура полей файла настроек не соответствует структуре конфигурационного файла.")
    p.pick_tab(editor, "Работа с БД")
    p.pick_tab(editor, "Операции")
    p.wait_for(lambda: "INN" in links(p, editor), 10)
    save_in_place(p, editor, project, settings)
    if b">INN_GONE<" in read(settings) or b"<DatasetFieldId>INN</DatasetFieldId>" not in read(settings):
        raise J.JourneyFailure("the rebuilt settings do not link the field INN")

    p.press(editor, "Закрыть")
    p.no_window(re.compile("^Редактор метаданных"))
    p.kill()


if __name__ == "__main__":
    J.main(walk)
