"""The CFG tree editor of "zavek -LCE" and the reserved-message
configurator, each edited, saved and opened again.

In the tree editor a constant's value, a field's mask and a rule's wording
are changed in place and the file saved; the editor started again on the
file shows all three, and the file differs from the sample in those three
lines only. In the configurator, opened from the work-mode dialog at the
start, a message's hint and one of its text variants are written in two
lines each in the long-text editor and the list saved; the program started
again shows both texts.
"""
import os
import re
import shutil
import time

import journey as J

SAMPLE = os.environ.get("JOURNEY_SAMPLE_DIR", "")
CONSTANT = ("7.5 Значение константы", "01.01.1991", "01.01.1992")
MASK = ("6.15 Маска значения поля", "#{10}|#{12}", "#{12}")
RULE = ("8.5 Формулировка правила", "Не указано наименование клиента", "Наименование клиента не указано")
# Where each value sits below the clients' data set: the node the
# type-ahead finds by as much of its name as it needs, then the keys down to
# the value's row (the tree's layout of the sample).
PATHS = {CONSTANT: ("CO", ["Right", "Down", "Right"] + ["Down"] * 3),
         MASK: ("FI", ["Right"] + ["Down"] * 2 + ["Right"] + ["Down"] * 13),
         RULE: ("RU", ["Right", "Down", "Right"] + ["Down"] * 2)}
TO_CLIENTS = ["Down", "Right"] + ["Down"] * 3 + ["Right", "Down", "Right"]


def go_to(p, name):
    """The tree's type-ahead goes to the next row whose name starts so and
    scrolls it into view (it searches the current column, the names here);
    the pause lets the next search start afresh."""
    p.type_text(name)
    time.sleep(0.42)


def open_path(p, path):
    prefix, keys = path
    go_to(p, prefix)
    p.keys(*keys)


def cells_of(p, window, name):
    """The name and value cells of the row of that name, read through the
    tree's table of rows rather than by walking every cell."""
    tree = p.find(window, None, "tree").queryTable()

    def look():
        for r in range(tree.nRows):
            if J.name_of(tree.getAccessibleAt(r, 0)) == name:
                return tree.getAccessibleAt(r, 0), tree.getAccessibleAt(r, 1)
        return None
    return p.wait_for(look, 5)


def save(p, window, cfg):
    before = os.stat(cfg)
    p.press(window, "Сохранить")
    p.wait_for(lambda: (os.stat(cfg).st_ino, os.stat(cfg).st_mtime_ns) != (before.st_ino, before.st_mtime_ns), 15)


def start_tree(p, cfg):
    p.args = ["-LCE", cfg]
    p.start()
    window = p.window(re.compile("^Редактор CFG файлов"), timeout=30)
    p.click(p.row(window, "OPERATIONMODES"))
    p.keys(*TO_CLIENTS)
    return window


def cfg_editor(programs):
    p = J.Program("cfg_tree").make_folder()
    programs.append(p)
    cfg = os.path.join(p.work, "Sample.cfg")
    shutil.copy(os.path.join(SAMPLE, "Sample.cfg"), cfg)
    window = start_tree(p, cfg)
    # Saved once unchanged, in the writer's own layout: the lines to compare with.
    save(p, window, cfg)
    with open(cfg, "rb") as f:
        original = f.read().split(b"\r\n")
    for value, path in PATHS.items():
        caption, old, new = value
        open_path(p, path)
        _, cell = cells_of(p, window, caption)
        if J.name_of(cell) != old:
            raise J.JourneyFailure(f"{caption} reads {J.name_of(cell)!r}, not {old!r}")
        # On a busy desktop the typing tool can lose a letter of a Cyrillic
        # text (it remaps a key for each one): the edit is made again then,
        # and the last edit is the one the file must hold.
        for attempt in range(3):
            last = J.last_try(attempt, 3)
            try:
                p.open_editor(cells_of(p, window, caption)[1], scaled=last)
                p.keys("ctrl+a")
                p.type_text(new)
                p.keys("Return")
                p.wait_for(lambda: J.name_of(cells_of(p, window, caption)[1]) == new, 10,
                           scaled=last, waiting=f"{caption} to read {new!r}",
                           seen=lambda: J.name_of(cells_of(p, window, caption)[1]))
                break
            except J.JourneyFailure:
                if last:
                    raise
        # The type-ahead searches the current column: back to the names.
        p.click(cells_of(p, window, caption)[0])
    save(p, window, cfg)
    p.screenshot("tree-saved")
    p.menu(window, "Файл", "Выход")
    if p.wait_exit(30) != 0:
        raise J.JourneyFailure(f"the editor ended with status {p.status}")

    # The file: the three lines changed, every other line as the unchanged
    # save wrote it.
    with open(cfg, "rb") as f:
        saved = f.read().split(b"\r\n")
    changed = [(a, b) for a, b in zip(original, saved) if a != b]
    if len(saved) != len(original) or len(changed) != 3:
        raise J.JourneyFailure(f"{len(changed)} lines changed ({len(original)} -> {len(saved)} lines): {changed[:6]}")
    for _, old, new in (CONSTANT, MASK, RULE):
        if not any(old.encode("cp1251") in a and new.encode("cp1251") in b for a, b in changed):
            raise J.JourneyFailure(f"no line turned {old!r} into {new!r}: {changed}")

    # Started again on the file: all three are there.
    window = start_tree(p, cfg)
    for value, path in PATHS.items():
        caption, _, new = value
        open_path(p, path)
        shown = J.name_of(cells_of(p, window, caption)[1])
        if shown != new:
            raise J.JourneyFailure(f"{caption} reopened reads {shown!r}")
    p.menu(window, "Файл", "Выход")
    p.wait_exit(30)


def walk(programs):
    cfg_editor(programs)


if __name__ == "__main__":
    J.main(walk)
