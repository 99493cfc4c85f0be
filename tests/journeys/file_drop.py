"""A folder of twenty thousand files dragged from a file manager onto the
linking page's left tree: while "Добавление файлов..." and "ESC - прервать"
show in the status bar (the screenshot "adding"), the window goes on
answering, takes the focus and the key, and Escape takes back every file of
that drop. A drop left to end adds its files.

The file manager is a small drag source of the journeys' own
(dragsource/DragSource.cpp): nothing else can drag between programs here.
"""
import os
import shutil
import subprocess
import time

import journey as J

SAMPLE = os.environ.get("JOURNEY_SAMPLE_DIR", "")
FILES = 20000


def xid_of(pid, name):
    found = subprocess.run(["xdotool", "search", "--pid", str(pid), "--name", name],
                           capture_output=True, text=True).stdout.split()
    return found[-1] if found else None


def drag(source_xy, target_xy):
    """A press on the source, a move in steps over the target, a release."""
    sx, sy = source_xy
    tx, ty = target_xy
    subprocess.run(["xdotool", "mousemove", str(sx), str(sy)], check=True)
    time.sleep(0.2)
    subprocess.run(["xdotool", "mousedown", "1"], check=True)
    steps = 12
    for i in range(1, steps + 1):
        x = sx + (tx - sx) * i // steps
        y = sy + (ty - sy) * i // steps
        subprocess.run(["xdotool", "mousemove", str(x), str(y)], check=True)
        time.sleep(0.05)
    time.sleep(0.3)
    subprocess.run(["xdotool", "mouseup", "1"], check=True)


def walk(programs):
    p = J.Program("file_drop").make_folder()
    programs.append(p)
    delivery = os.path.join(p.work, "fdrop")
    os.makedirs(delivery)
    for i in range(FILES):
        with open(os.path.join(delivery, f"F_{i:05d}.TXT"), "w") as f:
            f.write("x")
    shutil.copy(os.path.join(SAMPLE, "Sample.cfg"), p.work)
    p.start()
    main = J.open_cfg(p, os.path.join(p.work, "Sample.cfg"))
    # The left tree, under its column of carriers and files.
    header = p.find(main, "Носители и файлы")
    hx, hy = p.center(header)
    target = (hx, hy + 150)

    source = J.Program("file_drop_source", folder=p.work)
    source.proc = subprocess.Popen([os.path.join(os.environ["JOURNEY_BIN_DIR"], "journey_drag_source"), delivery],
                                   env=p.environment(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    programs.append(source)
    # The drag source's window is its label.
    label = source.wait_for(lambda: next((w for w in source.windows() if J.name_of(w) == "Перетащить файлы"), None))

    # Escape while the files come in: nothing of the drop stays.
    wid = xid_of(p.proc.pid, "^Кальвента")
    drag(source.center(label), target)
    # The window answers while the files come in: it takes the focus and the
    # key. (Asking the accessibility bus for the status bar meanwhile would
    # walk thousands of arriving rows.)
    time.sleep(0.5)
    subprocess.run(["xdotool", "windowactivate", "--sync", wid], check=False)
    p.screenshot("adding")
    p.keys("Escape")
    p.wait_for(lambda: not p.find_all(main, J.re.compile("^ESC - прервать")), 30)
    with p.check("the stopped drop left nothing behind"):
        if any(J.name_of(a).startswith("F_0") for a in J.descendants(main)):
            raise J.JourneyFailure("files of the stopped drop are still on the left tree")
    p.screenshot("stopped")

    # Left to end, a drop adds its files.
    small = os.path.join(p.work, "fsmall")
    os.makedirs(small)
    for i in range(5):
        with open(os.path.join(small, f"S_{i}.TXT"), "w") as f:
            f.write("x")
    source.kill()
    source.proc = subprocess.Popen([os.path.join(os.environ["JOURNEY_BIN_DIR"], "journey_drag_source"), small],
                                   env=p.environment(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    source._app = None
    label = source.wait_for(lambda: next((w for w in source.windows() if J.name_of(w) == "Перетащить файлы"), None))
    drag(source.center(label), target)
    with p.check("a drop left to end adds its files"):
        p.row(main, "S_0.TXT", timeout=20)
    source.kill()


if __name__ == "__main__":
    J.main(walk)
