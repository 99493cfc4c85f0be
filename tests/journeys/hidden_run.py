"""The hidden control run a script starts on a person's desktop: "-CONSILENS
-DW -INI job.xml" with a job that asks for the hashes ("HashCtrl" "ON") over
the sample delivery, whose CFG shows warnings. The main window stays
hidden; the program computes every file's hash, then runs the control under
its progress window, which waits at the end for "Закрыть" as the run has no
"-NOSTOP". The session's protocols hold no warning, the log tells the steps
in their order, and the operation logs of the run are closed and gone from
"Temp" once it has ended.
"""
import os
import re
import shutil

import pyatspi

import control_run
import journey as J
import pl_day

FILES = (("CL_20250301.XML", "ko_clients"), ("ACC_20250301.TXT", "ko_accounts"), (pl_day.RATES, "ko_rates"))
HASH = re.compile(r"^[0-9A-F]{64}$")
STEPS = ("Расчёт хэш-суммы \"ON\"", "Считаем хэш-суммы", "Хэш-суммы посчитаны", "Начинаем логический контроль данных",
         "Логический контроль данных завершен")


def job(folder, cfg, delivery):
    path = os.path.join(folder, "job.xml")
    items = "".join(f"<File{i}><Path>{os.path.join(delivery, name)}</Path><DataSet>{ds}</DataSet></File{i}>\n"
                    for i, (name, ds) in enumerate(FILES, 1))
    with open(path, "w", encoding="utf-8") as f:
        f.write(f"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Job>\n<ConfigFile>{cfg}</ConfigFile>\n"
                f"<HashCtrl>ON</HashCtrl>\n<DATA>\n{items}</DATA>\n</Job>\n")
    return path


def walk(programs):
    p = J.Program("hidden_run").make_folder()
    programs.append(p)
    delivery = os.path.join(p.work, "delivery")
    pl_day.make_delivery(delivery)
    cfg = os.path.join(p.work, "Sample.cfg")
    shutil.copy(os.path.join(pl_day.SAMPLE, "Sample.cfg"), cfg)
    p.args = ["-CONSILENS", "-DW", "-INI", job(p.work, cfg, delivery), "-LSIS"]

    # Started as a script starts it on a person's desktop: the main window
    # stays hidden; the control's progress window shows the session and
    # waits at its end for "Закрыть", the run having no "-NOSTOP".
    p.start()
    done = p.window("Протоколы сформированы", timeout=120)
    p.screenshot("progress")
    with p.check("the main window stays hidden"):
        shown = [J.name_of(w) for w in p.windows() if J.has_state(w, pyatspi.STATE_SHOWING)]
        if shown != ["Протоколы сформированы"]:
            raise J.JourneyFailure(f"the hidden run shows {shown}")
    p.press(done, "Закрыть")
    status = p.wait_exit(60)
    if status != 0:
        raise J.JourneyFailure(f"the hidden run ended with status {status}")

    log = p.log_text()
    at = [log.find(step) for step in STEPS]
    if -1 in at or at != sorted(at):
        raise J.JourneyFailure(f"the log tells the steps {STEPS} at {at}")
    session = pl_day.session_folder(os.path.join(p.prog, "Out"))
    # The session's output information tells each delivered file's value
    # the control saw.
    info = open(os.path.join(session, "OutInfo.xml"), "rb").read().decode("cp1251")
    values = dict((os.path.basename(name), value) for value, name in
                  re.findall(r"<HASHCALC>(\w*)</HASHCALC>\s*</FILEINFO>\s*<FILENAME>([^<]*)</FILENAME>", info))
    if "<HASHCALCULATED>True</HASHCALCULATED>" not in info or "не была посчитана хэш-сумма" in log or \
            set(values) != {name for name, _ in FILES} or not all(HASH.match(v) for v in values.values()):
        raise J.JourneyFailure(f"the control saw the values {values}")
    if control_run.protocol_lines(session, control_run.WARNING):
        raise J.JourneyFailure("the protocols show warnings although the run was told -DW")
    if not control_run.protocol_lines(session, control_run.SEVERE):
        raise J.JourneyFailure("the protocols show none of the delivery's planted faults")
    # The operation logs of the session were closed and taken away with it.
    left = [n for n in os.listdir(os.path.join(p.prog, "Temp")) if n.upper().endswith(".LOG")]
    if left:
        raise J.JourneyFailure(f"operation logs left in Temp: {left}")


if __name__ == "__main__":
    J.main(walk)
