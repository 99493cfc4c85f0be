"""An XML delivery with header data behind its data: the clients' file of
the sample with its THEADER repeated behind the table. Run from the window
without "Дочитывать заголовок после секции данных", the header reader never
sees what stands behind the table and the file is read; with the box ticked
in "Параметры контроля" it reads the file's end, finds the header repeated
there and refuses the file (605), so the clients' rules find nothing.
"""
import os
import re
import shutil

import pyatspi

import control_run
import journey as J
import pl_day


def header_behind(folder):
    """The sample's delivery with the clients' header repeated behind the
    table."""
    pl_day.make_delivery(folder)
    path = os.path.join(folder, "CL_20250301.XML")
    text = open(path, "rb").read()
    header = re.search(rb"<THEADER .*?</THEADER>\r?\n", text, re.S).group(0)
    text = text.replace(b"</TRANSPORT>", header + b"</TRANSPORT>")
    open(path, "wb").write(text)


def run(p, main, read_end):
    p.press(main, "Логический контроль. Сформировать протокол контроля")
    params = p.window("Параметры контроля")
    box = p.find(params, "Дочитывать заголовок после секции данных", "check box")
    if J.has_state(box, pyatspi.STATE_CHECKED) != read_end:
        p.click(box)
    p.wait_for(lambda: J.has_state(box, pyatspi.STATE_CHECKED) == read_end, 10)
    p.press(params, "Старт")
    J.close_finished_run(p)
    out = os.path.join(p.prog, "Out")
    newest = sorted(d for d in os.listdir(out) if os.path.isdir(os.path.join(out, d)))[-1]
    return pl_day.findings(os.path.join(out, newest))


def walk(programs):
    p = J.Program("header_behind", ["-LSIS"]).make_folder()
    programs.append(p)
    delivery = J.lone_initial_folder(p.work, "header", "z")
    header_behind(delivery)
    shutil.copy(os.path.join(pl_day.SAMPLE, "Sample.cfg"), p.work)
    p.start()
    main = control_run.sample_linked(p, delivery)
    p.press(main, "Продолжить")
    unread = run(p, main, read_end=False)
    read = run(p, main, read_end=True)
    with p.check("the header data behind the table reach the header checks with the box ticked"):
        if "605" in unread or "20001" not in unread:
            raise J.JourneyFailure(f"without the box the clients' file was not read: {unread}")
        if "605" not in read or "20001" in read:
            raise J.JourneyFailure(f"with the box the header behind the table was not seen: {read}")
    p.kill()


if __name__ == "__main__":
    J.main(walk)
