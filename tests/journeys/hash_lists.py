"""The hash values of a delivery from the linking page's left tree: its menu
starts "Рассчитать хэш-функцию" and the physical-integrity window computes
them; Ctrl+C in the left tree copies the values of the selected files and
"Очистить значения хэш" clears them, so that Ctrl+C has nothing left to
copy. Linked, the files are computed again from the page's button and the
window's list goes "в файл описи": the project's inventory names the files
with their values.
"""
import os
import re
import shutil
import subprocess

import journey as J

SAMPLE = os.environ.get("JOURNEY_SAMPLE_DIR", "")
FILES = ("CL_20250301.XML", "ACC_20250301.TXT")
HASH = re.compile(r"^[0-9A-Fa-f]{64}$")


# The left tree's menu, as a person reaches it with the keyboard (Qt puts
# a tree's pop-up menu on no bus): its entries in their order.
LEFT_MENU = ("Исключить", "Исключить каталог", "Очистить значения хэш", "Очистить все значения хэш",
             "Скопировать в буфер значения хэш-функций выбранных файлов", "Выбрать все файлы", "Снять выделение",
             "Скопировать в буфер", "Развернуть", "Свернуть", "Рассчитать хэш-функцию")


def left_menu(p, caption):
    """The entry of the focused left tree's menu chosen by its key."""
    p.keys("Menu")
    p.keys(*(["Down"] * (LEFT_MENU.index(caption) + 1)), "Return")


def clipboard():
    """What the program put on the desktop's clipboard."""
    run = subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True, timeout=J.patient(10))
    return run.stdout.decode("utf-8", "replace") if run.returncode == 0 else ""


def walk(programs):
    p = J.Program("hash_lists").make_folder()
    programs.append(p)
    delivery = J.lone_initial_folder(p.work, "delivery", "q")
    os.makedirs(delivery)
    for name in FILES:
        shutil.copy(os.path.join(SAMPLE, "delivery", name), delivery)
    shutil.copy(os.path.join(SAMPLE, "Sample.cfg"), p.work)
    p.start()

    main = J.open_cfg(p, os.path.join(p.work, "Sample.cfg"))
    # The delivery beside the program folder, not linked yet (the steps of
    # J.open_delivery before its linking).
    p.press(main, "Выбор расположения файлов для контроля")
    folders = p.window("Выбор каталога с файлами для контроля")
    p.type_to_row(folders, os.path.basename(delivery))
    p.press(folders, "Добавить")
    p.no_window("Выбор каталога с файлами для контроля", timeout=30)
    # Not linked yet: the files stand in the left tree.
    for name in FILES:
        p.row(main, name)

    def leftmost(text):
        """The row of the left tree with the text: the leftmost of the
        window's rows with it (the trees are filled anew after each change,
        so a row is looked for each time)."""
        def look():
            rows = p.find_all(main, text, "table cell") + p.find_all(main, text, "tree item")
            return min(rows, key=lambda c: p.center(c)[0]) if rows else None
        return p.wait_for(look, 10)

    def pick_file():
        """The first file's row of the left tree clicked."""
        p.click(leftmost(FILES[0]))

    # The left tree's menu starts the hash window.
    pick_file()
    left_menu(p, "Рассчитать хэш-функцию")
    hashes = p.window("Контроль физической целостности")
    p.wait_for(lambda: len(p.find_all(hashes, "Да", "table cell", showing=False)) == len(FILES), 60)
    computed = {J.name_of(c) for c in p.find_all(hashes, None, "table cell", showing=False) if HASH.match(J.name_of(c))}
    if len(computed) != len(FILES):
        raise J.JourneyFailure(f"the window shows the hash values {sorted(computed)} for {len(FILES)} files")
    p.screenshot("hashes")

    p.press(hashes, "Закрыть")
    p.no_window("Контроль физической целостности")

    # Ctrl+C in the left tree: the selected files' values, a line each.
    copied = []

    def copied_lines():
        copied[:] = [line for line in clipboard().split("\r\n") if line]
        return copied
    with p.check("Ctrl+C copies the selected files' hash values"):
        pick_file()
        p.keys("ctrl+a", "ctrl+c")
        try:
            p.wait_for(lambda: set(copied_lines()) == computed, 10)
        except J.JourneyFailure:
            raise J.JourneyFailure(f"the clipboard holds {copied}, not {sorted(computed)}")

    # "Очистить значения хэш" on the selected files leaves nothing to copy.
    with p.check("the cleared values are gone"):
        pick_file()
        p.keys("ctrl+a")
        left_menu(p, "Очистить значения хэш")
        pick_file()
        p.keys("ctrl+a", "ctrl+c")
        try:
            p.wait_for(lambda: not copied_lines(), 10)
        except J.JourneyFailure:
            raise J.JourneyFailure(f"the clipboard still holds {copied}")

    # Linked, the files are the project's: the window computes them again
    # and its list goes "в файл описи", the project's inventory of them.
    p.press(main, "Автоматическая установка связей")
    p.wait_for(lambda: p.enabled(p.find(main, "Рассчитать хэш-функцию", "push button")), 20)
    p.press(main, "Рассчитать хэш-функцию")
    hashes = p.window("Контроль физической целостности")
    p.wait_for(lambda: len(p.find_all(hashes, "Да", "table cell", showing=False)) == len(FILES), 60)
    # "в файл описи": the project's inventory of the delivery, with the values.
    with p.check("the list goes to an inventory file"):
        inventory = os.path.join(p.work, "inventory.html")
        # The button's menu is on no bus either: its third entry.
        p.press(hashes, "Экспорт")
        p.keys("Down", "Down", "Down", "Return")
        p.choose_file(inventory)
        p.wait_for(lambda: os.path.exists(inventory), 20)
        text = open(inventory, "rb").read().decode("cp1251", "replace")
        missing = [n for n in FILES if n not in text] + [h for h in computed if h not in text]
        if missing:
            raise J.JourneyFailure(f"the inventory lacks {missing}")

    p.press(hashes, "Закрыть")
    p.no_window("Контроль физической целостности")
    p.screenshot("end")


if __name__ == "__main__":
    J.main(walk)
