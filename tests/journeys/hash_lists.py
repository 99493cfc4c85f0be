"""The hash values of a delivery from the linking page's left tree: its menu
starts "Рассчитать хэш-функцию", the physical-integrity window counts the
files and exports its list "в файл описи"; back in the left tree, Ctrl+C
copies the values of the selected files and "Очистить значения хэш" clears
them, so that Ctrl+C has nothing left to copy.
"""
import os
import re
import shutil
import subprocess

import journey as J

SAMPLE = os.environ.get("JOURNEY_SAMPLE_DIR", "")
FILES = ("CL_20250301.XML", "ACC_20250301.TXT")
HASH = re.compile(r"^[0-9A-Fa-f]{64}$")


def context_menu(p, caption):
    """The focused widget's menu by its key, and the entry by its caption,
    clicked where AT-SPI shows it."""
    p.keys("Menu")

    def entry():
        for w in p.windows():
            if not J.has_state(w, J.pyatspi.STATE_SHOWING):
                continue
            for item in p.find_all(w, caption, "menu item"):
                return item
        return None
    item = p.wait_for(entry, 10)
    p.click(item)


def clipboard():
    """What the program put on the desktop's clipboard."""
    run = subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True, timeout=10)
    return run.stdout.decode("utf-8", "replace") if run.returncode == 0 else ""


def walk(programs):
    p = J.Program("hash_lists").make_folder()
    programs.append(p)
    delivery = os.path.join(p.work, "hdelivery")
    os.makedirs(delivery)
    for name in FILES:
        shutil.copy(os.path.join(SAMPLE, "delivery", name), delivery)
    shutil.copy(os.path.join(SAMPLE, "Sample.cfg"), p.work)
    p.start()

    main = J.open_cfg(p, os.path.join(p.work, "Sample.cfg"))
    J.open_delivery(p, main, delivery)
    first = p.row(main, FILES[0])
    for name in FILES[1:]:
        p.row(main, name)
    left = first.parent
    while J.role_of(left) not in J.VIEW_ROLES:
        left = left.parent

    # The left tree's menu starts the hash window.
    p.click(first)
    context_menu(p, "Рассчитать хэш-функцию")
    hashes = p.window("Контроль физической целостности")
    p.wait_for(lambda: len(p.find_all(hashes, "Да", "table cell", showing=False)) == len(FILES), 60)
    computed = {J.name_of(c) for c in p.find_all(hashes, None, "table cell", showing=False) if HASH.match(J.name_of(c))}
    if len(computed) != len(FILES):
        raise J.JourneyFailure(f"the window shows the hash values {sorted(computed)} for {len(FILES)} files")
    p.screenshot("hashes")

    # "в файл описи": the project's inventory of the delivery, with the values.
    with p.check("the list goes to an inventory file"):
        inventory = os.path.join(p.work, "inventory.html")
        p.press(hashes, "Экспорт")
        entry = p.wait_for(lambda: next(iter(p.find_all(p.wait_for(lambda: [w for w in p.windows() if p.find_all(
            w, "в файл описи", "menu item")], 5)[0], "в файл описи", "menu item")), None), 10)
        p.click(entry)
        p.choose_file(inventory)
        p.wait_for(lambda: os.path.exists(inventory), 20)
        text = open(inventory, "rb").read().decode("cp1251", "replace")
        for name in FILES:
            if name not in text:
                raise J.JourneyFailure(f"the inventory does not name {name}")
    p.press(hashes, "Закрыть")
    p.no_window("Контроль физической целостности")

    # Ctrl+C in the left tree: the selected files' values, a line each.
    with p.check("Ctrl+C copies the selected files' hash values"):
        p.click(first)
        context_menu(p, "Выбрать все файлы")
        p.keys("ctrl+c")
        p.wait_for(lambda: {line for line in clipboard().split("\r\n") if line} == computed, 10)

    # "Очистить значения хэш" leaves nothing to copy.
    with p.check("the cleared values are gone"):
        p.click(first)
        context_menu(p, "Выбрать все файлы")
        context_menu(p, "Очистить значения хэш")
        p.click(first)
        context_menu(p, "Выбрать все файлы")
        p.keys("ctrl+c")
        p.wait_for(lambda: clipboard() == "", 10)
    p.screenshot("end")


if __name__ == "__main__":
    J.main(walk)
