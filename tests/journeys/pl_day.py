"""A day's work in the ПЛ mode, from a plain start to a carrier.

The delivery is the sample's clients and accounts, with their planted
faults, and a clean file of currency rates made by the sample's own
generator: the rates are the data set that passes, so the session can be
ticked for a carrier, which is made and looked at on disk. The findings of
the window run are compared with a batch run of the same delivery.
"""
import base64
import os
import random
import re
import shutil
import subprocess
import sys
import zipfile

import journey as J

SAMPLE = os.environ.get("JOURNEY_SAMPLE_DIR", "")
RATES = "RT_20250310.DBF"
HASH_CODES = ("503", "504")


def make_delivery(folder):
    os.makedirs(folder)
    for name in ("CL_20250301.XML", "ACC_20250301.TXT"):
        shutil.copy(os.path.join(SAMPLE, "delivery", name), folder)
    sys.path.insert(0, SAMPLE)
    import make_sample
    with open(os.path.join(folder, RATES), "wb") as f:
        f.write(make_sample.dbf(make_sample.rates(random.Random(7), False)))


BATCH_PARAMS = """<?xml version="1.0" encoding="windows-1251"?>
<ZAVEK><PARAMS>
<PARAM><Code>MPR_AUTO_METADATAFILE</Code><ValS>{cfg}</ValS></PARAM>
<PARAM><Code>MPR_DIRECTORY_OUT</Code><ValS>{out}</ValS></PARAM>
</PARAMS><INIOPERATIONS>
<INIOPERATION><NPP>1</NPP><INIDATASETKO><DSKOID>KO_CLIENTS</DSKOID><INIFILES>
<INIFILE><FileName>{d}/CL_20250301.XML</FileName></INIFILE></INIFILES></INIDATASETKO></INIOPERATION>
<INIOPERATION><NPP>2</NPP><INIDATASETKO><DSKOID>KO_ACCOUNTS</DSKOID><INIFILES>
<INIFILE><FileName>{d}/ACC_20250301.TXT</FileName></INIFILE></INIFILES></INIDATASETKO>
<INIDATASETKO><DSKOID>KO_CLIENTS</DSKOID><INIFILES>
<INIFILE><FileName>{d}/CL_20250301.XML</FileName></INIFILE></INIFILES></INIDATASETKO></INIOPERATION>
<INIOPERATION><NPP>3</NPP><INIDATASETKO><DSKOID>KO_RATES</DSKOID><INIFILES>
<INIFILE><FileName>{d}/{rates}</FileName></INIFILE></INIFILES></INIDATASETKO></INIOPERATION>
</INIOPERATIONS></ZAVEK>
"""


def findings(session):
    """Message code -> count of a session's findings ("ProtocolStatInfo.txt",
    which "-LSIS" asks for), summed over its operations."""
    text = open(os.path.join(session, "ProtocolStatInfo.txt"), "rb").read().decode("cp1251")
    counts = {}
    for code, count in re.findall(r"ErrorCode = (\d+), Count = (\d+)", text):
        if int(count):
            counts[code] = counts.get(code, 0) + int(count)
    return counts


def session_folder(out):
    folders = sorted(d for d in os.listdir(out) if os.path.isdir(os.path.join(out, d)))
    if len(folders) != 1:
        raise J.JourneyFailure(f"{out} holds {folders}, not one session")
    return os.path.join(out, folders[0])


def hash_list(path):
    """The lines "<name>=<hash>" of a hash list file (Base64 of UTF-8 lines)."""
    text = base64.b64decode(b"".join(open(path, "rb").read().split())).decode("utf-8")
    return dict(line.split("=", 1) for line in text.split("\r\n") if line)


def check_carrier(out_cd, session, delivery):
    """One run folder with one carrier: the data set that passed packed
    alone under its source folders, the failed ones left out, and the
    service folder with the inventory, the session's files and protocols
    and a hash list that names them."""
    runs = os.listdir(out_cd)
    if len(runs) != 1 or not re.fullmatch(r"\d\d\.\d\d\.\d{4} \d\d\.\d\d\.\d\d", runs[0]):
        raise J.JourneyFailure(f"{out_cd} holds {runs}, not one run named by its time")
    root = os.path.join(out_cd, runs[0])
    if sorted(os.listdir(root)) != ["CD1"]:
        raise J.JourneyFailure(f"the run holds {sorted(os.listdir(root))}, not one carrier CD1")
    carrier = os.path.join(root, "CD1")
    packed = []
    for folder, _, files in os.walk(carrier):
        if os.path.relpath(folder, carrier).split(os.sep)[0] != "inf":
            packed += [os.path.relpath(os.path.join(folder, f), carrier) for f in files]
    expected = os.path.join(delivery.lstrip("/"), RATES + ".zip")
    if packed != [expected]:
        raise J.JourneyFailure(f"the carrier holds {packed}, not {expected}")
    with zipfile.ZipFile(os.path.join(carrier, expected)) as z:
        if z.namelist() != [RATES] or z.read(RATES) != open(os.path.join(delivery, RATES), "rb").read():
            raise J.JourneyFailure(f"the packed file holds {z.namelist()}, not the delivered {RATES}")
    inf = os.path.join(carrier, "inf")
    present = set(os.listdir(inf))
    protocols = {f for f in os.listdir(session) if re.fullmatch(r"Protocol.*\.txt", f)}
    missing = ({"attachED.html", "HInfo.dat", "Project.xml", "ReestrQuery.xml"} | protocols) - present
    if missing or not protocols:
        raise J.JourneyFailure(f"the service folder lacks {sorted(missing)} (protocols {sorted(protocols)}): "
                               f"{sorted(present)}")
    listed = hash_list(os.path.join(inf, "HInfo.dat"))
    unlisted = sorted(present - {"HInfo.dat"} - set(listed))
    if unlisted:
        raise J.JourneyFailure(f"the hash list names no {unlisted}: {sorted(listed)}")
    # The protocols and the packed data file keep the hash values their
    # session gave them.
    own = hash_list(os.path.join(session, "HInfo.dat"))
    kept = protocols | {os.path.join(delivery, RATES)}
    changed = [n for n in kept if n not in listed or listed[n] != own.get(n)]
    if changed:
        raise J.JourneyFailure(f"the hash list lacks or changed the session's values of {changed}")
    bad = [n for n, h in listed.items() if not re.fullmatch(r"[0-9A-Fa-f]{64}", h)]
    if bad:
        raise J.JourneyFailure(f"no hash value for {bad}: {[listed[n] for n in bad]}")


def day(programs):
    p = J.Program("pl_day", ["-LSIS"]).make_folder()
    programs.append(p)
    delivery = J.lone_initial_folder(p.work, "delivery_pl", "z")
    make_delivery(delivery)
    shutil.copy(os.path.join(SAMPLE, "Sample.cfg"), p.work)
    p.start()

    # The work mode and the CFG, the delivery linked automatically.
    main = J.open_cfg(p, os.path.join(p.work, "Sample.cfg"))
    J.open_delivery(p, main, delivery)
    for name in ("CL_20250301.XML", "ACC_20250301.TXT", RATES):
        p.row(main, name)
    p.screenshot("linked")

    # The hash values, computed from the window.
    J.compute_hashes(p, main, 3)

    # The control run.
    p.press(main, "Продолжить")
    p.press(main, "Логический контроль. Сформировать протокол контроля")
    params = p.window("Параметры контроля")
    p.press(params, "Старт")
    done = p.window("Протоколы сформированы", timeout=120)
    p.screenshot("run-ended")
    p.press(done, "Протокол контроля")
    viewer = p.window("ProtocolDM.txt")
    p.find(viewer, "ProtocolDMP1.txt", "page tab")
    p.menu(viewer, "Файл", "Выход")
    p.no_window("ProtocolDM.txt")
    p.press(done, "Статистика")
    stats = p.window("Статистика сообщений контроля")
    p.find(stats, "20001", "table cell")
    with p.check("the statistics show the CFG's own message texts"):
        p.find(stats, "Не указано наименование клиента", "table cell", showing=False)
        garbled = [J.name_of(c) for c in p.find_all(stats, None, "table cell", showing=False) if "??" in J.name_of(c)]
        if garbled:
            raise J.JourneyFailure(f"garbled texts: {garbled}")
    p.screenshot("statistics")
    p.press(stats, "Закрыть")
    p.no_window("Статистика сообщений контроля")
    p.press(done, "Закрыть")
    p.no_window("Протоколы сформированы")

    # The findings are the batch run's on the same delivery.
    session = session_folder(os.path.join(p.prog, "Out"))
    window_findings = findings(session)
    batch = J.Program("pl_day_batch").make_folder()
    params_file = os.path.join(batch.work, "batch.xml")
    with open(params_file, "w", encoding="cp1251") as f:
        f.write(BATCH_PARAMS.format(cfg=os.path.join(p.work, "Sample.cfg"), out=os.path.join(batch.work, "out"),
                                    d=delivery, rates=RATES))
    batch_run = subprocess.run([os.path.join(batch.prog, "zavek"), "-AUTO", "-INI", params_file, "-SILENT",
                                "-NOSTOP", "-LSIS"], cwd=batch.prog, env=batch.environment(), timeout=J.patient(120),
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    batch_findings = findings(session_folder(os.path.join(batch.work, "out")))
    # The window run checked the hash values the batch run was given none
    # of: their messages (503 correct, 504 wrong) are the window's own.
    for code in HASH_CODES:
        window_findings.pop(code, None)
        batch_findings.pop(code, None)
    with p.check("the window run finds what the batch run finds"):
        if window_findings != batch_findings:
            raise J.JourneyFailure(f"window {window_findings} against batch {batch_findings} "
                                   f"(batch status {batch_run.returncode})")
        for code in ("20001", "20101", "20103", "565"):
            if code not in window_findings:
                raise J.JourneyFailure(f"no finding {code}: {window_findings}")

    # The sessions page lists the new session at once.
    p.pick_tab(main, "Просмотр сеансов контроля")
    sessions = p.find(main, "Статистика по сессии", "push button").parent
    session_row = re.compile(r"^KO_CLIENTS -> CLIENTS;")
    p.pick_row(sessions, session_row)
    with p.check("the sessions page opens the session's protocol"):
        p.press(sessions, "Протокол контроля")
        viewer = p.window("ProtocolDM.txt")
        p.find(viewer, "ProtocolDMP1.txt", "page tab")
        p.menu(viewer, "Файл", "Выход")
        p.no_window("ProtocolDM.txt")
    with p.check("the sessions page opens the session's statistics"):
        p.press(sessions, "Статистика по сессии")
        stats = p.window("Статистика сообщений контроля")
        p.press(stats, "Закрыть")
        p.no_window("Статистика сообщений контроля")
    with p.check("the window stays usable after a rescan"):
        p.press(sessions, "Перечитать сеансы")
        p.answer("OK", "Список сеансов обновлен.")
        # A click still reaches the window: the first page comes back.
        p.pick_tab(main, "Связь наборов и файлов данных")
        p.pick_tab(main, "Просмотр сеансов контроля")
    p.screenshot("sessions")

    # Nothing ticked: no carrier is offered.
    with p.check("a carrier is not offered before a session is ticked"):
        create = p.find(sessions, "Создать носитель", "push button")
        if p.enabled(create):
            raise J.JourneyFailure("\"Создать носитель\" is offered with nothing ticked")

    # The session ticked: a carrier is offered.
    p.pick_row(sessions, session_row)
    p.keys("space")
    p.wait_for(lambda: p.enabled(p.find(sessions, "Создать носитель", "push button")), 10)

    # The carrier of the ticked session, from the window's menu.
    p.menu(main, "Носители", "Создать носитель", "диск CD (650 Мб)")
    making = p.window("Создание носителя", timeout=30)
    p.find(making, "Носитель успешно сформирован.", "label", timeout=60)
    p.screenshot("carrier")
    p.press(making, "Закрыть")
    p.no_window("Создание носителя")
    with p.check("the carriers page comes up with the new carrier"):
        p.row(main, re.compile(r"^\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d$"))
    with p.check("the carrier's files and hash list are on disk"):
        check_carrier(os.path.join(p.prog, "_OutCD"), session, delivery)

    # The end of the day: "Завершить работу" ends the work as done, without
    # the question the close box asks.
    p.menu(main, "Работа", "Завершить работу")
    status = p.wait_exit(60)
    if status != 0:
        raise J.JourneyFailure(f"the program ended with status {status}")
    if "СТОП" not in p.log_text()[-2000:]:
        raise J.JourneyFailure("the program log has no stop record")
    p.screenshot("end")


if __name__ == "__main__":
    J.main(day)
