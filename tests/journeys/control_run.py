"""A control run from the window with the protocol switches of "Параметры
контроля": with "Выводить в протокол предупреждения" unticked the protocols
of the run show no warning, as the batch run's do when it is told "-DW", and
they show the same findings otherwise; a batch run without "-DW" shows the
warnings that the window run left out. The control page's pop-up menu copies
the whole list, its "Продолжить" leads on to the sessions page, and a rescan
there asks about one of two damaged session folders when "Запомнить выбор" is
ticked. The session's carrier, made from the sessions page and handed over
as a copy of its folder, is then controlled with its inventory ("Контроль
носителя с описью"): that session's protocol says its files came on a
carrier and were checked against the carrier's inventory.
"""
import os
import re
import shutil
import subprocess

import pyatspi

import journey as J
import pl_day

WARNING = "ПРЕДУПРЕЖДЕНИЕ."
SEVERE = "СУЩЕСТВЕННОЕ НЕСООТВЕТСТВИЕ."
ON_CARRIER = ("Проверена физическая целостность файлов, записанных на носители информации, и совпадение их "
              "контрольных сумм с описью носителя.")
CARRIER_MODE = "Контроль носителя с описью (режим для передачи носителей, сформированных средствами ЗаВеК)"


def protocol_lines(session, marker):
    """The count of lines holding marker over the session's protocol and its
    appendices ("ProtocolDM*.txt")."""
    count = 0
    for name in sorted(os.listdir(session)):
        if re.match(r"^ProtocolDM(P\d+)?\.txt$", name):
            text = open(os.path.join(session, name), "rb").read().decode("cp1251")
            count += sum(1 for line in text.splitlines() if marker in line)
    return count


def batch_session(p, name, delivery, extra):
    batch = J.Program(name).make_folder()
    params_file = os.path.join(batch.work, "batch.xml")
    with open(params_file, "w", encoding="cp1251") as f:
        f.write(pl_day.BATCH_PARAMS.format(cfg=os.path.join(p.work, "Sample.cfg"),
                                           out=os.path.join(batch.work, "out"), d=delivery, rates=pl_day.RATES))
    subprocess.run([os.path.join(batch.prog, "zavek"), "-AUTO", "-INI", params_file, "-SILENT", "-NOSTOP", "-LSIS"]
                   + extra, cwd=batch.prog, env=batch.environment(), timeout=J.patient(120),
                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    return pl_day.session_folder(os.path.join(batch.work, "out"))


def appendix_indexes(p, session):
    """Beside the protocol's appendices of listed records stands an index a
    spreadsheet opens: tab-separated, one row per record, one column per
    message code of the appendix, an "X" where the record has it."""
    with p.check("every appendix index lists its records with their messages"):
        indexes = [n for n in os.listdir(session) if re.match(r"^ProtocolDMP\d+_index\.xls$", n)]
        if not indexes:
            raise J.JourneyFailure(f"no appendix index in {sorted(os.listdir(session))}")
        for name in indexes:
            if not os.path.exists(os.path.join(session, name.replace("_index.xls", ".txt"))):
                raise J.JourneyFailure(f"{name} stands without its appendix")
            rows = [line.split("\t") for line in
                    open(os.path.join(session, name), "rb").read().decode("cp1251").splitlines()]
            codes = [c.strip() for c in rows[0][4:] if c.strip()]
            if not codes or not all(c.isdigit() for c in codes) or len(rows) < 2:
                raise J.JourneyFailure(f"{name}: header {rows[0]}")
            for row in rows[1:]:
                if "X" not in row[4:]:
                    raise J.JourneyFailure(f"{name}: a record without a message: {row}")


def clipboard(p):
    return subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=p.environment(), capture_output=True,
                          timeout=J.patient(10)).stdout.decode("utf-8", "replace")


def copy_whole_list(p, main):
    """The control page's pop-up menu copies the whole list: every file with
    its path and its hash."""
    # The tree's pop-up menu is caught as it shows; its last command,
    # "Копировать весь набор", is chosen by the keyboard.
    row = p.row(main, "CL_20250301.XML")
    p.popup(lambda: p.click(row, button=3))
    p.screenshot("control-page-menu")
    p.keys("Up", "Return")
    with p.check("\"Копировать весь набор\" puts every file of the list on the clipboard"):
        def copied():
            text = clipboard(p)
            rows = [line.split("\t") for line in text.splitlines()]
            files = {r[1]: r for r in rows if len(r) == 4 and r[0].count(".") == 2}
            return files if {"CL_20250301.XML", "ACC_20250301.TXT", pl_day.RATES} <= files.keys() else None
        files = p.wait_for(copied, 10)
        if not all(f[2] and f[3] for f in files.values()):
            raise J.JourneyFailure(f"a copied row has no path or no hash: {files}")


def rescan_damaged_folders(p, main):
    """Two damaged session folders: the rescan asks about the first under
    "Предупреждение"; "Запомнить выбор" ticked with "Пропустить" passes the
    second without a question."""
    out = os.path.join(p.prog, "Out")
    for name in ("2020.01.01 10.00.00", "2020.01.02 10.00.00"):
        os.makedirs(os.path.join(out, name))
    p.press(main, "Перечитать сеансы")
    question = p.window("Предупреждение")
    p.find(question, re.compile(r"2020\.01\.01 10\.00\.00"), "label")
    p.click(p.find(question, "Запомнить выбор", "check box"))
    p.wait_for(lambda: J.has_state(p.find(question, "Запомнить выбор", "check box"), pyatspi.STATE_CHECKED), 5)
    p.screenshot("damaged-folder")
    p.press(question, "Пропустить")
    with p.check("the second damaged folder is passed without a question"):
        said = p.answer("OK", "Список сеансов обновлен.", timeout=30)
        if "2020.01.02" in said:
            raise J.JourneyFailure(f"the summary came as a question about the second folder: {said}")
    p.no_window("Предупреждение")
    p.no_window("Информация")


def protocol_text(session):
    return open(os.path.join(session, "ProtocolDM.txt"), "rb").read().decode("cp1251").replace("\r\n", " ")


def carrier_control(p, main, sessions):
    """The session ticked, its carrier made on a CD and its folder copied
    beside the delivery (as it comes to the receiving side); then the work
    mode of carrier control with that folder, its file's hash and a run."""
    p.pick_row(sessions, re.compile(r"^KO_CLIENTS -> CLIENTS;"))
    p.keys("space")
    p.wait_for(lambda: p.enabled(p.find(sessions, "Создать носитель", "push button")), 10)
    handed = J.lone_initial_folder(p.work, "carrier", "x")
    shutil.copytree(os.path.join(J.make_cd_carrier(p, main), "CD1"), handed)
    out = os.path.join(p.prog, "Out")
    before = set(os.listdir(out))

    p.menu(main, "Работа", "Выбор режима работы")
    modes = p.window("Выбор режима работы")
    p.press(modes, CARRIER_MODE)
    folders = p.window("Выбор каталога с носителем (носителями) информации")
    p.type_to_row(folders, os.path.basename(handed))
    p.wait_for(lambda: p.enabled(p.find(folders, "Добавить", "push button")), 10)
    p.screenshot("carrier-chosen")
    p.press(folders, "Добавить")
    p.no_window("Выбор каталога с носителем (носителями) информации", timeout=30)
    J.compute_hashes(p, main, 1)
    p.press(main, "Продолжить")
    p.press(main, "Логический контроль. Сформировать протокол контроля")
    params = p.window("Параметры контроля")
    p.press(params, "Старт")
    done = p.window("Протоколы сформированы", timeout=120)
    p.press(done, "Закрыть")
    p.no_window("Протоколы сформированы")
    with p.check("the carrier-control session's protocol says its files came on a carrier"):
        new = sorted(set(os.listdir(out)) - before)
        if len(new) != 1:
            raise J.JourneyFailure(f"the carrier control left {new}, not one session")
        text = protocol_text(os.path.join(out, new[0]))
        if ON_CARRIER not in text or "без носителей информации" in text:
            raise J.JourneyFailure(f"the protocol does not tell the carrier: {text[:1500]}")


def sample_linked(p, delivery):
    """The sample CFG from the work-mode dialog and the sample delivery made
    in the folder, linked and hashed; the main window."""
    main = J.open_cfg(p, os.path.join(p.work, "Sample.cfg"))
    J.open_delivery(p, main, delivery)
    for name in ("CL_20250301.XML", "ACC_20250301.TXT", pl_day.RATES):
        p.row(main, name)
    J.compute_hashes(p, main, 3)
    return main


def run_without_warnings(programs):
    p = J.Program("control_run", ["-LSIS"]).make_folder()
    programs.append(p)
    delivery = J.lone_initial_folder(p.work, "delivery_cr", "z")
    pl_day.make_delivery(delivery)
    shutil.copy(os.path.join(pl_day.SAMPLE, "Sample.cfg"), p.work)
    p.start()
    main = sample_linked(p, delivery)

    # The run, its warnings switched off in "Параметры контроля".
    p.press(main, "Продолжить")
    p.press(main, "Логический контроль. Сформировать протокол контроля")
    params = p.window("Параметры контроля")
    warnings = p.find(params, "Выводить в протокол предупреждения", "check box")
    if J.has_state(warnings, pyatspi.STATE_CHECKED):
        p.click(warnings)
    p.wait_for(lambda: not J.has_state(warnings, pyatspi.STATE_CHECKED), 10)
    p.screenshot("params")
    p.press(params, "Старт")
    J.close_finished_run(p)

    window_session = pl_day.session_folder(os.path.join(p.prog, "Out"))
    quiet = batch_session(p, "control_run_batch_dw", delivery, ["-DW"])
    loud = batch_session(p, "control_run_batch", delivery, [])
    with p.check("the window run's protocols show no warning, as the batch run's with -DW"):
        shown = protocol_lines(window_session, WARNING)
        if shown or protocol_lines(quiet, WARNING):
            raise J.JourneyFailure(f"{shown} warning lines in the window run's protocols")
        if not protocol_lines(loud, WARNING):
            raise J.JourneyFailure("the batch run without -DW shows no warning either: nothing was left out")
    with p.check("the window run's protocols show the batch run's other findings"):
        mine, theirs = protocol_lines(window_session, SEVERE), protocol_lines(quiet, SEVERE)
        if mine != theirs or not mine:
            raise J.JourneyFailure(f"{mine} severe lines in the window run against {theirs} in the batch run")
        if pl_day.findings(window_session).keys() - set(pl_day.HASH_CODES) != \
                pl_day.findings(quiet).keys() - set(pl_day.HASH_CODES):
            raise J.JourneyFailure("the findings of the two runs differ")

    appendix_indexes(p, window_session)
    copy_whole_list(p, main)

    # "Продолжить" of the control page leads on to the sessions page, which
    # already lists the new session; the work ends from there.
    p.press(main, "Продолжить")
    sessions = p.find(main, "Статистика по сессии", "push button").parent
    p.row(sessions, re.compile(r"^KO_CLIENTS -> CLIENTS;"))
    rescan_damaged_folders(p, main)
    carrier_control(p, main, sessions)
    p.menu(main, "Работа", "Завершить работу")
    status = p.wait_exit(60)
    if status != 0:
        raise J.JourneyFailure(f"the program ended with status {status}")


if __name__ == "__main__":
    J.main(run_without_warnings)
