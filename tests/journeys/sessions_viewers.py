"""The sessions page with two past sessions: one opens its protocol in the
viewer, where "Найти следующий" with nothing to look for asks what to find;
its tree menu's "Опись" says that the session has no inventory and
"Удалить" removes it after asking; the other, whose protocols are gone,
says that it has none.

The sessions are made by batch runs of the sample's clients file into the
program's own output folder; "Перечитать сеансы" enters them in the list.
"""
import os
import re
import shutil
import subprocess

import journey as J

SAMPLE = os.environ.get("JOURNEY_SAMPLE_DIR", "")

BATCH_PARAMS = """<?xml version="1.0" encoding="windows-1251"?>
<ZAVEK><PARAMS>
<PARAM><Code>MPR_AUTO_METADATAFILE</Code><ValS>{cfg}</ValS></PARAM>
</PARAMS><INIOPERATIONS>
<INIOPERATION><NPP>1</NPP><INIDATASETKO><DSKOID>KO_CLIENTS</DSKOID><INIFILES>
<INIFILE><FileName>{d}/CL_20250301.XML</FileName></INIFILE></INIFILES></INIDATASETKO></INIOPERATION>
</INIOPERATIONS></ZAVEK>
"""


def sessions_of(out):
    return sorted(d for d in os.listdir(out) if os.path.isdir(os.path.join(out, d))) if os.path.isdir(out) else []


def shown_date(folder):
    """The session's date as its row shows it: colons in the time."""
    return folder[:13] + ":" + folder[14:16] + ":" + folder[17:]


def make_sessions(p, count):
    delivery = os.path.join(p.work, "delivery")
    os.makedirs(delivery)
    shutil.copy(os.path.join(SAMPLE, "delivery", "CL_20250301.XML"), delivery)
    shutil.copy(os.path.join(SAMPLE, "Sample.cfg"), p.work)
    params = os.path.join(p.work, "batch.xml")
    with open(params, "w", encoding="cp1251") as f:
        f.write(BATCH_PARAMS.format(cfg=os.path.join(p.work, "Sample.cfg"), d=delivery))
    out = os.path.join(p.prog, "Out")
    for i in range(count):
        run = subprocess.run([os.path.join(p.prog, "zavek"), "-AUTO", "-INI", params, "-SILENT", "-NOSTOP"],
                             cwd=p.prog, env=p.environment(), timeout=J.patient(120),
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        if len(sessions_of(out)) != i + 1:
            raise J.JourneyFailure(f"batch run {i + 1} (status {run.returncode}) left {sessions_of(out)}:\n"
                                   + run.stdout.decode("utf-8", "replace")[-2000:])
    return [os.path.join(out, s) for s in sessions_of(out)]


def walk(programs):
    p = J.Program("sessions_viewers").make_folder()
    programs.append(p)
    with_protocol, without_protocol = make_sessions(p, 2)
    for name in os.listdir(without_protocol):
        if name.startswith("Protocol") and name.endswith(".txt"):
            os.remove(os.path.join(without_protocol, name))
    for folder in (with_protocol, without_protocol):
        if os.path.exists(os.path.join(folder, "attachED.html")):
            os.remove(os.path.join(folder, "attachED.html"))
    p.start()

    main = J.open_cfg(p, os.path.join(p.work, "Sample.cfg"))
    p.pick_tab(main, "Просмотр сеансов контроля")
    sessions = p.find(main, "Статистика по сессии", "push button").parent
    first = re.compile(re.escape("(" + shown_date(os.path.basename(with_protocol)) + ")"))
    second = re.compile(re.escape("(" + shown_date(os.path.basename(without_protocol)) + ")"))
    # Batch runs leave their folders without entering them in the list of
    # known sessions: a rescan finds them.
    p.press(sessions, "Перечитать сеансы")
    p.answer("OK", "Список сеансов обновлен.")
    p.row(sessions, first)
    p.row(sessions, second)
    p.screenshot("sessions")

    # Nothing focused yet: the session commands wait for a row.
    with p.check("the protocol command waits for a session row"):
        if p.enabled(p.find(sessions, "Протокол контроля", "push button")):
            raise J.JourneyFailure("\"Протокол контроля\" is offered with no session focused")

    # The protocol in the viewer; F3 there asks what to find.
    p.pick_row(sessions, first)
    p.press(sessions, "Протокол контроля")
    viewer = p.window(re.compile(r"^ProtocolDM.*\.txt$"))
    with p.check("F3 with nothing to find opens the find dialog"):
        p.keys("F3")
        find = p.window("Найти")
        p.screenshot("find")
        p.press(find, "Отмена")
        p.no_window("Найти")
    p.menu(viewer, "Файл", "Выход")
    p.no_window(re.compile(r"^ProtocolDM.*\.txt$"))

    # The tree's menu by its key: "Опись" is the next to last entry,
    # "Удалить" the last.
    p.pick_row(sessions, first)
    with p.check("the menu's inventory says that there is none"):
        p.keys("Menu")
        p.keys("Up", "Up", "Return")
        p.answer("OK", "Не удалось открыть файл")
    p.pick_row(sessions, first)
    p.keys("Menu")
    p.keys("Up", "Return")
    p.answer("Да", "Вы уверены, что хотите удалить данные сеанса")
    p.wait_for(lambda: not os.path.exists(with_protocol), 10)
    with p.check("the deleted session leaves the page"):
        p.wait_for(lambda: not any(J.role_of(c) in ("table cell", "tree item") and first.search(J.name_of(c) or "")
                                   and J.has_state(c, J.pyatspi.STATE_SHOWING)
                                   for c in J.descendants(sessions)), 10)

    # A session without protocols says so.
    p.pick_row(sessions, second)
    p.press(sessions, "Протокол контроля")
    p.answer("OK", "Информация о протоколах отсутствует.")
    p.screenshot("end")


if __name__ == "__main__":
    J.main(walk)
