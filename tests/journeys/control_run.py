"""A control run from the window with the protocol switches of "Параметры
контроля": with "Выводить в протокол предупреждения" unticked the protocols
of the run show no warning, as the batch run's do when it is told "-DW", and
they show the same findings otherwise; a batch run without "-DW" shows the
warnings that the window run left out.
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
                   + extra, cwd=batch.prog, env=batch.environment(), timeout=120,
                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    return pl_day.session_folder(os.path.join(batch.work, "out"))


def run_without_warnings(programs):
    p = J.Program("control_run", ["-LSIS"]).make_folder()
    programs.append(p)
    delivery = os.path.join(p.work, "zdelivery_cr")
    pl_day.make_delivery(delivery)
    shutil.copy(os.path.join(pl_day.SAMPLE, "Sample.cfg"), p.work)
    p.start()

    main = J.open_cfg(p, os.path.join(p.work, "Sample.cfg"))
    J.open_delivery(p, main, delivery)
    for name in ("CL_20250301.XML", "ACC_20250301.TXT", pl_day.RATES):
        p.row(main, name)
    J.compute_hashes(p, main, 3)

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
    done = p.window("Протоколы сформированы", timeout=120)
    p.press(done, "Закрыть")
    p.no_window("Протоколы сформированы")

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

    # The new session is listed, and the work ends from there.
    p.pick_tab(main, "Просмотр сеансов контроля")
    sessions = p.find(main, "Статистика по сессии", "push button").parent
    p.row(sessions, re.compile(r"^KO_CLIENTS -> CLIENTS;"))
    p.menu(main, "Работа", "Завершить работу")
    status = p.wait_exit(60)
    if status != 0:
        raise J.JourneyFailure(f"the program ended with status {status}")


if __name__ == "__main__":
    J.main(run_without_warnings)
