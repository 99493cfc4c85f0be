"""A carrier made where the disk has too little room.

The person's day in the ПЛ mode up to the carrier (a clean file of currency
rates linked, hashed and checked, its session ticked), while the program's
carrier folder "_OutCD" lies on a memory disk of a few kilobytes that
cannot take the packed file. The run stops before it packs that file: the
creation window says that there were problems, the program log says
"Не удалось создать носитель, недостаточно места на диске", and no
half-made carrier is left on the small disk.

Where no memory disk can be mounted (no right to mount) the journey is
skipped.
"""
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

import journey as J

SAMPLE = os.environ.get("JOURNEY_SAMPLE_DIR", "")
RATES = "RT_20250310.DBF"
NO_ROOM = "Не удалось создать носитель, недостаточно места на диске"
PROBLEMS = "При формировании носителя возникли проблемы - детальная информация помещена в zavek.log."
# Less than the packed rates file needs.
DISK_KIB = 8


def mount_disk(where, size_kib):
    """A memory disk of size_kib KiB at where; the kernel's refusal, if any."""
    done = subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size_kib}k", "tmpfs", where],
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    return None if done.returncode == 0 else (done.stdout.decode("utf-8", "replace").strip() or f"status {done.returncode}")


def make_delivery(folder):
    os.makedirs(folder)
    sys.path.insert(0, SAMPLE)
    import make_sample
    with open(os.path.join(folder, RATES), "wb") as f:
        f.write(make_sample.dbf(make_sample.rates(random.Random(7), False)))


def ticked_session(p):
    """A person's ПЛ day up to the carrier: the program started, a clean
    file of rates linked, hashed and checked, its session ticked on the
    sessions page. The main window."""
    delivery = J.lone_initial_folder(p.work, "delivery", "z")
    make_delivery(delivery)
    shutil.copy(os.path.join(SAMPLE, "Sample.cfg"), p.work)
    p.start()
    main = J.open_cfg(p, os.path.join(p.work, "Sample.cfg"))
    J.open_delivery(p, main, delivery)
    p.row(main, RATES)
    J.compute_hashes(p, main, 1)

    p.press(main, "Продолжить")
    J.run_control(p, main)

    p.pick_tab(main, "Просмотр сеансов контроля")
    sessions = p.find(main, "Статистика по сессии", "push button").parent
    p.pick_row(sessions, re.compile(r"^KO_RATES -> RATES "))
    p.keys("space")
    p.wait_for(lambda: p.enabled(p.find(sessions, "Создать носитель", "push button")), 10)
    return main


def walk(programs, p, out_cd):
    main = ticked_session(p)
    p.menu(main, "Носители", "Создать носитель", "диск CD (650 Мб)")
    making = p.window("Создание носителя", timeout=30)
    with p.check("the creation window says that the carrier could not be made"):
        p.find(making, PROBLEMS, "label", timeout=60)
    p.screenshot("no-room")
    with p.check("the program log says that the disk has too little room"):
        p.wait_for(lambda: NO_ROOM in p.log_text(), 10)
    with p.check("no half-made carrier is left on the small disk"):
        left = os.listdir(out_cd)
        if left:
            raise J.JourneyFailure(f"the carrier folder holds {left}")
    p.press(making, "Закрыть")
    p.no_window("Создание носителя")
    p.screenshot("end")


def main():
    p = J.Program("carrier_no_room").make_folder()
    out_cd = os.path.join(p.prog, "_OutCD")
    os.makedirs(out_cd, exist_ok=True)
    refused = mount_disk(out_cd, DISK_KIB)
    if refused is not None:
        print(f"no memory disk can be mounted at the carrier folder here ({refused}): skipped")
        sys.exit(J.SKIP)
    try:
        status = J.run(lambda programs: (programs.append(p), walk(programs, p, out_cd)))
    finally:
        subprocess.run(["umount", "-l", out_cd], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    sys.exit(status)


if __name__ == "__main__":
    main()
