"""A hash task that fails in the physical-integrity window: the delivery's
accounts file is linked, then taken away and a named pipe put in its place
(the tests run as root, so no file mode keeps a file from being read). Its
task finds no file it can hash: the "Ошибка" dialog comes up, counts its 30
seconds down as "hh:mm:ss" in its footer and closes itself when they are
up, and the calculation, held while the dialog is open (one hash task at a
time, "-HCC 1"), goes on: the other files get their values.
"""
import os
import re
import shutil
import time

import journey as J
import pl_day

BROKEN = "ACC_20250301.TXT"
CLOCK = re.compile(r"^\d\d:\d\d:\d\d$")


def walk(programs):
    # One hash task at a time: the others wait while the failed one's
    # dialog is open.
    p = J.Program("hash_failure", ["-HCC", "1"]).make_folder()
    programs.append(p)
    delivery = J.lone_initial_folder(p.work, "delivery_hf", "z")
    pl_day.make_delivery(delivery)
    shutil.copy(os.path.join(pl_day.SAMPLE, "Sample.cfg"), p.work)
    p.start()
    main = J.open_cfg(p, os.path.join(p.work, "Sample.cfg"))
    J.open_delivery(p, main, delivery)
    for name in ("CL_20250301.XML", BROKEN, pl_day.RATES):
        p.row(main, name)

    path = os.path.join(delivery, BROKEN)
    os.remove(path)
    os.mkfifo(path)
    pressed = time.monotonic()
    p.press(main, "Рассчитать хэш-функцию")
    hashes = p.window("Контроль физической целостности")
    error = p.window("Ошибка", timeout=30)
    computed = len(p.find_all(hashes, "Да", "table cell", showing=False))
    p.find(error, re.compile(re.escape(BROKEN) + r" недоступен\. Расчет ХЕШ-суммы невозможен\."), "label")
    # The clock is measured from what the footer shows when it is read: a
    # slow machine may show the dialog, and let it be read, seconds after
    # it opened, and the footer has counted them meanwhile.
    first = "00:00:30"
    read = time.monotonic()
    with p.check("the dialog's footer counts the time left down as hh:mm:ss"):
        first = J.name_of(p.find(error, CLOCK, "label"))
        read = time.monotonic()
        earliest = min(25, 29 - int(read - pressed))
        if not f"00:00:{max(earliest, 0):02d}" <= first <= "00:00:30":
            raise J.JourneyFailure(f"the footer shows {first} as the dialog opens "
                                   f"({read - pressed:.0f} s after the press)")
        p.wait_for(lambda: J.name_of(p.find(error, CLOCK, "label")) < first, 5,
                   waiting=f"the footer to count down from {first}")
    p.screenshot("hash-error")
    with p.check("the dialog closes itself when its 30 seconds are up"):
        p.no_window("Ошибка", timeout=40)
        waited = time.monotonic() - read
        left = int(first[-2:]) + 60 * int(first[-5:-3])
        if waited < left - 2:
            raise J.JourneyFailure(f"the dialog closed {waited:.0f} s after its footer showed {first}")
    # The files queued after the failed one wait while its dialog is open
    # and are computed once it has closed. (The queue follows the folder's
    # listing; one that listed the broken file last would leave the others
    # computed before the dialog, and this step would show only that they
    # kept their values.)
    with p.check("the calculation goes on with the other files"):
        p.wait_for(lambda: len(p.find_all(hashes, "Да", "table cell", showing=False)) == 2, 30)
    print(f"values before the dialog closed: {computed}, after: 2", flush=True)
    p.screenshot("after-error")
    p.kill()


if __name__ == "__main__":
    J.main(walk)
