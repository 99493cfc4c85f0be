"""The "-DEBUG" start's "Latest opens": the CFGs loaded last, kept over a
restart.

Started with "-DEBUG", the program takes the sample CFG in the work-mode
dialog and the program's default CFG from the drop-down of "Выбор режима
работы"; started again, "Latest opens" lists both, the one loaded last
first. Four more CFGs loaded from the drop-down leave five entries, newest
first: the oldest has gone.
"""
import os
import re
import shutil
import subprocess

import journey as J

SAMPLE = os.environ.get("JOURNEY_SAMPLE_DIR", "")
MORE = ("Extra1.cfg", "Extra2.cfg", "Extra3.cfg", "Extra4.cfg")


def drop_down(p, main):
    """The drop-down of the toolbar's "Выбор режима работы", opened by a
    click on its arrow (the button's right end)."""
    button = next(b for b in p.find_all(main, "Выбор режима работы", "push button")
                  if J.role_of(b.parent) == "tool bar")
    x, y, w, h = button.queryComponent().getExtents(J.pyatspi.DESKTOP_COORDS)

    def click_arrow():
        subprocess.run(["xdotool", "mousemove", str(x + w - 4), str(y + h // 2), "click", "1"], check=True)
    return p.popup(click_arrow)


def submenu(p, menu, caption):
    item = next((i for i in J.children(menu) if J.name_of(i) == caption), None)
    if item is None:
        raise J.JourneyFailure(f"the drop-down has no {caption!r}: {p.popup_items(menu)}")
    sub = next(c for c in J.children(item) if J.role_of(c) == "popup menu")
    return item, sub


def latest(p, main):
    """The entries of "Latest opens", read from the drop-down, which is
    closed again."""
    menu = drop_down(p, main)
    entries = [name for name, _ in p.popup_items(submenu(p, menu, "Latest opens")[1])]
    p.keys("Escape")
    p.wait_for(lambda: not J.has_state(menu, J.pyatspi.STATE_SHOWING), 5)
    return entries


def load_from_drop_down(p, main, group, name):
    """A CFG of the program's metadata folder chosen in the drop-down; the
    caption then names it."""
    menu = drop_down(p, main)
    item, sub = submenu(p, menu, group)
    p.click(item)
    p.wait_for(lambda: J.has_state(sub, J.pyatspi.STATE_SHOWING), 5)
    entry = next((i for i in J.children(sub) if J.name_of(i) == name), None)
    if entry is None:
        raise J.JourneyFailure(f"{group!r} offers no {name!r}: {p.popup_items(sub)}")
    p.click(entry)
    p.wait_for(lambda: J.name_of(main).endswith("/" + name + ")"), 15)


def expect(entries, paths):
    wanted = [f"{n} {path}" for n, path in enumerate(paths, 1)]
    if entries != wanted:
        raise J.JourneyFailure(f"\"Latest opens\" lists {entries}, not {wanted}")


def close(p, main):
    p.click(p.find(main, "Связь наборов и файлов данных", "page tab"))
    p.keys("alt+F4")
    p.answer("Да", "Закрыть приложение?")
    if p.wait_exit(30) != 0:
        raise J.JourneyFailure(f"the program ended with status {p.status}")


def walk(programs):
    p = J.Program("recent_cfgs", ["-LSIS", "-DEBUG"]).make_folder()
    programs.append(p)
    cfg = os.path.join(p.work, "Sample.cfg")
    shutil.copy(os.path.join(SAMPLE, "Sample.cfg"), cfg)
    metadata = os.path.join(p.prog, "Metadata")
    p.start()
    main = J.open_cfg(p, cfg)
    # The work-mode dialog takes the CFG into the program's chapter of it.
    first = os.path.join(metadata, "KO", "Sample.cfg")
    second = os.path.join(metadata, "Default.cfg")
    load_from_drop_down(p, main, "Иное", "Default.cfg")
    close(p, main)

    # Started again: both, the last loaded first.
    p.start()
    modes = p.window("Выбор режима работы")
    p.click(p.find(modes, "Список операций контроля информации:", "label"))
    p.keys("Escape")
    p.no_window("Выбор режима работы")
    main = p.window(re.compile("^Кальвента"))
    # The project restored at the start names its CFG in the caption.
    p.wait_for(lambda: J.name_of(main).endswith("/Default.cfg)"), 15)
    expect(latest(p, main), [second, first])
    p.screenshot("latest-after-restart")

    # Four more: five stay, newest first.
    for name in MORE:
        shutil.copy(os.path.join(SAMPLE, "Sample.cfg"), os.path.join(metadata, name))
    for name in MORE:
        load_from_drop_down(p, main, "Иное", name)
    expect(latest(p, main), [os.path.join(metadata, n) for n in reversed(MORE)] + [second])
    close(p, main)


if __name__ == "__main__":
    J.main(walk)
