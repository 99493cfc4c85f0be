"""Editing metadata in the ТОРВ mode, from the automation start to the close.

The work mode ТОРВ is the session type an automation client sets
(`WorkMode` 1 of the application object) on a program started by hand with
"-AUTOMATION"; a person at the window then edits: the metadata editor opens
the sample CFG, then the program's default CFG, and the sample again; a data
set's description is changed in its designer and the minimum program version
typed in short parts, the project is saved and exported as a CFG, the export
opened again shows both; the comparison of the export with the sample runs
and shows the change, and the window is closed with its question.
"""
import os
import re
import shutil

import dbus

import journey as J

SAMPLE = os.environ.get("JOURNEY_SAMPLE_DIR", "")
Z, PROPS = "org.zavek.ZAVEK.", "org.freedesktop.DBus.Properties"
NEW_CAPTION = "Clients (edited)"


def torv_mode(p):
    """Sets the work mode ТОРВ as an automation client does; the client
    stays connected while the person works."""
    bus = dbus.SessionBus()
    name = f"org.zavek.ZAVEK.Instance{p.proc.pid}"
    p.wait_for(lambda: bus.name_has_owner(name), 30)
    app = bus.get_object(name, "/ZavekApp", introspect=False)
    app.Set(Z + "IZavekApp", "WorkMode", dbus.Int32(1), dbus_interface=PROPS, signature="ssv", timeout=J.patient(60))
    mode = app.Get(Z + "IZavekApp", "WorkMode", dbus_interface=PROPS)
    if int(mode) != 1:
        raise J.JourneyFailure(f"the work mode reads {mode}, not ТОРВ")
    return app


def start_in_torv(p):
    """Starts the program, sets the work mode ТОРВ as a client and closes
    the work-mode dialog the start shows without a choice; the client and
    the main window."""
    p.start()
    p.window("Выбор режима работы", timeout=30)
    client = torv_mode(p)
    modes = p.window("Выбор режима работы")
    p.click(p.find(modes, "Список операций контроля информации:", "label"))
    p.keys("Escape")
    p.no_window("Выбор режима работы")
    return client, p.window(re.compile("^Кальвента"))


def open_file(p, editor, path):
    p.press(editor, "Загрузить…")
    p.choose_file(path)


def walk(programs):
    p = J.Program("torv_editing", ["-AUTOMATION"]).make_folder()
    programs.append(p)
    cfg = os.path.join(p.work, "Sample.cfg")
    shutil.copy(os.path.join(SAMPLE, "Sample.cfg"), cfg)
    # The editor is the work here: the work-mode dialog the start shows
    # is closed without a choice.
    client, main = start_in_torv(p)

    # The metadata editor, from the button the ТОРВ mode offers.
    p.press(main, "Редактор метаданных")
    editor = p.window(re.compile("^Редактор метаданных"))
    open_file(p, editor, cfg)
    p.wait_for(lambda: "Sample.cfg" in J.name_of(editor), 20)
    p.screenshot("sample-open")
    # A second file over the first, then the sample again.
    open_file(p, editor, os.path.join(p.prog, "Metadata", "Default.cfg"))
    p.wait_for(lambda: "Default.cfg" in J.name_of(editor), 20)
    open_file(p, editor, cfg)
    p.wait_for(lambda: "Sample.cfg" in J.name_of(editor), 20)

    # A change in a loaded data set's designer.
    p.pick_tab(editor, "Загружаемые наборы данных")
    p.pick_row(editor, "Сведения о клиентах")
    p.press(editor, "Редактировать НД")
    designer = p.window("Загружаемый набор данных: Сведения о клиентах")
    value = [c for c in p.find_all(designer, "Сведения о клиентах", "table cell")][0]
    p.open_editor(value)
    p.keys("ctrl+a")
    p.type_text(NEW_CAPTION)
    p.keys("Return")
    p.find(designer, NEW_CAPTION, "table cell")
    p.screenshot("designer")
    p.press(designer, "Сохранить")
    p.answer("Да", "Сохранить изменения?")
    p.no_window(re.compile("^Загружаемый набор данных: "))
    p.row(editor, NEW_CAPTION)

    # The minimum version typed as a person types it, "." jumping on.
    p.pick_tab(editor, "Общие параметры")
    version = p.find(editor, "Минимальная версия ЗавеК", "text")
    p.click(version)
    p.keys("Home")
    p.type_text("1.12.3.45")

    # The project saved, then exported as a CFG.
    project = os.path.join(p.work, "edited.prj")
    p.press(editor, "Сохранить проект")
    p.choose_file(project)
    p.wait_for(lambda: os.path.exists(project), 20)
    export = os.path.join(p.work, "edited.cfg")
    # Its shortcut, which the application menu "Файл" shows beside it.
    p.click(p.find(editor, "Загружаемые наборы данных", "page tab"))
    p.keys("ctrl+shift+s")
    p.choose_file(export)
    p.wait_for(lambda: os.path.exists(export), 20)
    p.screenshot("exported")
    for written in (project, export):
        with open(written, "rb") as f:
            if NEW_CAPTION.encode() not in f.read():
                raise J.JourneyFailure(f"{written} does not hold the changed description")

    # The export opened again holds the changes.
    open_file(p, editor, export)
    p.wait_for(lambda: "edited.cfg" in J.name_of(editor), 20)
    p.pick_tab(editor, "Общие параметры")
    with p.check("the version typed in short parts reads back right-aligned"):
        shown = p.text_of(p.find(editor, "Минимальная версия ЗавеК", "text"))
        if shown != "01.12.03.0045":
            raise J.JourneyFailure(f"the version reads {shown!r}")
    p.pick_tab(editor, "Загружаемые наборы данных")
    p.row(editor, NEW_CAPTION)

    # The editor closed; the comparison with the reference metadata.
    p.press(editor, "Закрыть")
    p.no_window(re.compile("^Редактор метаданных"))
    # The session's CFG, which the client loads: the export.
    if not client.LoadCFGFile(export, dbus_interface=Z + "IZavekApp", timeout=J.patient(60)):
        raise J.JourneyFailure("the client could not load the export")
    p.menu(main, "Работа", "Сверка метаданныx с эталонными")
    p.choose_file(cfg)
    compare = p.window(re.compile("^Сверка метаданных с эталонными"), timeout=30)
    # The changed description is the one line that differs.
    differs = re.compile(r"^CLIENTS;Clients \(edited\);")
    p.find(compare, differs, "table cell", showing=False)
    p.screenshot("compare")
    p.press(compare, "Закрыть")
    p.no_window(re.compile("^Сверка метаданных с эталонными"))

    # The close box of the window asks before the program ends.
    p.click(p.find(main, "Связь наборов и файлов данных", "page tab"))
    p.keys("alt+F4")
    p.answer("Да", re.compile("Закрыть приложение\\?|Завершить работу программы\\?"))
    status = p.wait_exit(60)
    if status != 0:
        raise J.JourneyFailure(f"the program ended with status {status}")
    p.screenshot("end")


if __name__ == "__main__":
    J.main(walk)
