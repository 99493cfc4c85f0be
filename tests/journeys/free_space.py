"""The program's own disk running full under a person at work: once less
than 300 MiB stay free the program says so and ends within about a second.

The program folder lies on a file system of its own, a small memory disk
that the journey fills; where no such disk can be mounted (no right to
mount) the journey is skipped.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

import journey as J

SAMPLE = os.environ.get("JOURNEY_SAMPLE_DIR", "")
MIB = 1024 * 1024


def mount_disk(size_mib):
    where = tempfile.mkdtemp(prefix="zavek-disk-")
    done = subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size_mib}m", "tmpfs", where],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if done.returncode != 0:
        os.rmdir(where)
        return None
    return where


def walk(programs, disk):
    p = J.Program("free_space", folder=os.path.join(disk, "free_space")).make_folder()
    programs.append(p)
    shutil.copy(os.path.join(SAMPLE, "Sample.cfg"), p.work)
    p.start()
    main = J.open_cfg(p, os.path.join(p.work, "Sample.cfg"))
    p.find(main, "Связь наборов и файлов данных", "page tab")
    # The disk fills up to 20 MiB under the minimum.
    free = shutil.disk_usage(disk).free
    with open(os.path.join(disk, "filler.bin"), "wb") as f:
        f.truncate(0)
        chunk = b"\0" * MIB
        for _ in range((free - 280 * MIB) // MIB):
            f.write(chunk)
    filled = time.monotonic()
    said = p.answer("OK", "Работа ЗаВеК прекращена.", timeout=10)
    shown_after = time.monotonic() - filled
    if "Недостаточно свободного пространства на диске" not in said or "300Мб" not in said:
        raise J.JourneyFailure(f"the message says {said!r}")
    # Prompt on a quiet machine is three seconds; a loaded one may slow the
    # program's watch and the box's way to the bus alike.
    if shown_after > J.patient(3):
        raise J.JourneyFailure(f"the message came {shown_after:.1f} s after the disk filled "
                               f"(more than {J.patient(3):.0f} s)")
    status = p.wait_exit(10)
    if status != 4:
        raise J.JourneyFailure(f"the program ended with status {status}, not the one of a full disk")
    if "Работа ЗаВеК прекращена." not in p.log_text():
        raise J.JourneyFailure("the program log does not say why the work ended")


if __name__ == "__main__":
    disk = mount_disk(400)
    if disk is None:
        print("no memory disk can be mounted here: skipped")
        sys.exit(J.SKIP)
    try:
        status = J.run(lambda programs: walk(programs, disk))
    finally:
        # What the journey leaves is kept beside the other journeys' before
        # the disk goes.
        left = os.path.join(disk, "free_space", "artefacts")
        if os.path.isdir(left):
            shutil.copytree(left, os.path.join(os.environ.get("JOURNEY_WORK_DIR", disk), "free_space", "artefacts"),
                            dirs_exist_ok=True)
        subprocess.run(["umount", "-l", disk], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        shutil.rmtree(disk, ignore_errors=True)
    sys.exit(status)
