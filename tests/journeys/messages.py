"""The reserved-message configurator, as an administrator keeps the
catalogue of messages between runs.

Opened from the work-mode dialog over the main window (without a minimise
button there), a message's hint and one of its text variants are written
in two lines each in the long-text editor; the row's own "Сохранить" button
saves them and leaves the message's description open for typing; the
program started again shows both texts. On the way the message filter of a
data set's designer, in the metadata editor, is set through its drop-down
check list.
"""
import os
import re
import shutil
import subprocess
import time

import pyatspi

import journey as J
import metadata_editor as M
import torv_editing as T

# Typed through the long-text editor's own key handling, in Latin letters,
# which every keyboard layout of the display types alike.
HINT = ("Check the delivery", "and run the control again")
VARIANT = ("Service message", "no fault found")
DESCRIPTION_TAIL = " (edited)"


def views(window):
    """The lists of the window, not walking their thousands of cells."""
    return [a.queryTable() for a in J.descendants(window, prune=J.pruning("tree", False)) if J.role_of(a) == "tree"]


def message_list(window):
    """The message list: the view with the most columns."""
    return max(views(window), key=lambda t: t.nColumns)


def variant_list(window):
    for t in views(window):
        if t.nColumns == 2 and J.name_of(t.getColumnHeader(1)) == "Вариант текста сообщения":
            return t
    raise J.JourneyFailure("no variant list")


def extents(acc):
    return acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)


def click_at(x, y):
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], check=True)


def editor_shows(p):
    return any(J.name_of(w) == "Редактор текста" and J.has_state(w, pyatspi.STATE_SHOWING) for w in p.windows())


def write_long(p, cell, lines):
    """The cell's editor opened by a double click, its ellipsis (the button
    at the right end of the cell's editor) pressed, and the lines written in
    the long-text editor. A window that has just taken the activation back
    from the long-text editor may spend the first click on that: the
    opening is tried again then."""
    x, y, w, h = extents(cell)
    p.click(cell)
    time.sleep(0.3)
    # The cell's editor may be open from the first click already, so its
    # opening is no event to wait for: it is given a moment instead.
    for attempt in range(3):
        p.click(cell, double=True)
        time.sleep(0.6)
        click_at(x + w - 14, y + h // 2)
        try:
            p.wait_for(lambda: editor_shows(p), 2, scaled=J.last_try(attempt, 3),
                       waiting="the long-text editor to show")
            break
        except J.JourneyFailure:
            if attempt == 2:
                raise J.JourneyFailure("the ellipsis of the cell opens no long-text editor")
    editor = p.window("Редактор текста")
    memo = p.find(editor, None, "text")
    p.wait_for(lambda: J.has_state(memo, pyatspi.STATE_FOCUSED), 5)
    p.keys("ctrl+a", "BackSpace")
    p.type_text(lines[0])
    p.keys("Return")
    p.type_text(lines[1])
    p.press(editor, "OK")
    p.no_window("Редактор текста")


def open_configurator(p):
    """Through the work-mode dialog of the main window, which offers the
    editors in the ТОРВ mode."""
    _, main = T.start_in_torv(p)
    p.press(main, "Выбор режима работы")
    modes = p.window("Выбор режима работы")
    p.press(modes, "Конфигуратор сообщений")
    return p.window("Конфигуратор сообщений об ошибках", timeout=20)


def minimisable(title):
    """Whether the window asks the window manager for a minimise button."""
    ids = subprocess.run(["xdotool", "search", "--name", title], capture_output=True, text=True).stdout.split()
    for wid in ids:
        out = subprocess.run(["xprop", "-id", wid, "_MOTIF_WM_HINTS"], capture_output=True, text=True).stdout
        numbers = re.findall(r"0x[0-9a-f]+|\d+", out.split("=", 1)[-1])
        if len(numbers) >= 3:
            return bool(int(numbers[2], 0) & 0x20)  # MWM_DECOR_MINIMIZE
    raise J.JourneyFailure(f"no window {title!r} on the display")


def designer_filter(p, main, cfg):
    # The message filter of the loaded set's designer: its check list
    # drops down; a tick taken back with "Отмена" leaves it as it was, "OK"
    # filters by the ticked field.
    editor = M.start_editor(p, cfg, main)
    p.pick_tab(editor, "Загружаемые наборы данных")
    p.pick_row(editor, "Сведения о клиентах")
    p.press(editor, "Редактировать НД")
    designer = p.window("Загружаемый набор данных: Сведения о клиентах")
    p.pick_tab(designer, "Экземпляры правил контроля")
    p.pick_tab(designer, "Сообщения")
    for field, button, caption in (("INN", "Отмена", "Пусто"), ("NAME", "OK", "NAME")):
        p.press(designer, re.compile("^(Пусто|NAME)$"))
        # The list is one window shown again each time: what it holds may
        # not tell the bus that it shows once more, so it is given a moment.
        drop = p.wait_for(lambda: next((w for w in p.windows() if J.role_of(w) == "filler"
                                        and J.has_state(w, pyatspi.STATE_SHOWING)), None), 10)
        time.sleep(0.6)
        item = p.find(drop, field, "list item", showing=False)
        x, y, _, h = item.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        subprocess.run(["xdotool", "mousemove", str(x + 8), str(y + h // 2), "click", "1"], check=True)  # its box
        p.wait_for(lambda: J.has_state(item, pyatspi.STATE_CHECKED), 5)
        p.act(p.find(drop, button, "push button", showing=False))
        # The button's action reaches the program by the bus, the next
        # click by the display: the list is let close first.
        time.sleep(0.6)
        p.wait_for(lambda: p.find_all(designer, caption, "push button"), 5)
    p.press(designer, "Отмена")
    p.no_window(re.compile("^Загружаемый набор данных: "))

    p.press(editor, "Закрыть")
    p.no_window(re.compile("^Редактор метаданных"))


def walk(programs):
    p = J.Program("messages", ["-AUTOMATION"]).make_folder()
    programs.append(p)
    cfg = os.path.join(p.work, "Sample.cfg")
    shutil.copy(os.path.join(T.SAMPLE, "Sample.cfg"), cfg)
    window = open_configurator(p)
    with p.check("over the main window the configurator has no minimise button"):
        if minimisable("Конфигуратор сообщений об ошибках"):
            raise J.JourneyFailure("it has one")

    messages, variants = message_list(window), variant_list(window)
    description = J.name_of(messages.getAccessibleAt(0, 3))
    write_long(p, messages.getAccessibleAt(0, 4), HINT)
    p.wait_for(lambda: all(line in J.name_of(messages.getAccessibleAt(0, 4)) for line in HINT), 10)
    write_long(p, variants.getAccessibleAt(1, 1), VARIANT)
    p.wait_for(lambda: all(line in J.name_of(variants.getAccessibleAt(1, 1)) for line in VARIANT), 10)

    # The row's own "Сохранить", the first of the buttons in its "Действия"
    # cell, the last column, brought into view by the arrow keys: the
    # description is then open for typing.
    p.click(messages.getAccessibleAt(0, 0))
    for _ in range(12):
        p.keys("Right")
    time.sleep(0.3)
    x, y, w, h = extents(messages.getAccessibleAt(0, 11))
    click_at(x + 11, y + h // 2)
    time.sleep(0.5)
    p.keys("End")
    p.type_text(DESCRIPTION_TAIL)
    p.keys("Return")
    with p.check("after the row's save the description is open for typing"):
        p.wait_for(lambda: J.name_of(messages.getAccessibleAt(0, 3)) == description + DESCRIPTION_TAIL,
                   5)

    # The row's save wrote the file: nothing is left for the list's save,
    # and the texts are there at the next start.
    if p.enabled(p.find(window, "Сохранить список сообщений", "push button")):
        raise J.JourneyFailure("the list still has changes to save after the row's save")
    p.press(window, "Закрыть")

    # A question about unsaved changes, if one comes, is answered "Нет"; it
    # stands before the configurator can close.
    def closed_or_asked():
        """the configurator to close, or its question about unsaved changes"""
        shown = [w for w in p.windows() if J.has_state(w, pyatspi.STATE_SHOWING)]
        if not any(J.name_of(w) == "Конфигуратор сообщений об ошибках" for w in shown):
            return "closed"
        for w in shown:
            no = p.find_all(w, "Нет", "push button") if J.role_of(w) in ("dialog", "alert") else []
            if no and any("Сохранить все несохраненные изменения" in J.name_of(a) for a in J.descendants(w)):
                p.act(no[0])
                return "asked"
        return None
    p.wait_for(closed_or_asked, 10)
    p.no_window("Конфигуратор сообщений об ошибках")
    # The work-mode dialog comes back; closed without a choice.
    modes = p.window("Выбор режима работы")
    p.click(p.find(modes, "Список операций контроля информации:", "label"))
    p.keys("Escape")
    p.no_window("Выбор режима работы")
    # On the way, the message filter of the metadata editor's designer.
    designer_filter(p, p.window(re.compile("^Кальвента")), cfg)
    p.kill()

    # The next start reads the catalogue the configurator saved.
    window = open_configurator(p)
    messages, variants = message_list(window), variant_list(window)
    hint = J.name_of(messages.getAccessibleAt(0, 4))
    variant = J.name_of(variants.getAccessibleAt(1, 1))
    for text, lines in ((hint, HINT), (variant, VARIANT)):
        if not all(line in text for line in lines):
            raise J.JourneyFailure(f"the saved text reads {text!r}, not the lines {lines}")
    p.press(window, "Закрыть")
    p.no_window("Конфигуратор сообщений об ошибках")
    p.kill()


if __name__ == "__main__":
    J.main(walk)
