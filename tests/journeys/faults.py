"""Faults a person meets on the first page: a linked file removed from disk
and opened, a carrier asked for with nothing to put on it, and the close box
with its question."""
import os
import re
import shutil

import journey as J

SAMPLE = os.environ.get("JOURNEY_SAMPLE_DIR", "")


def faults(programs):
    p = J.Program("faults").make_folder()
    programs.append(p)
    delivery = J.lone_initial_folder(p.work, "delivery_faults", "z")
    shutil.copytree(os.path.join(SAMPLE, "delivery"), delivery)
    shutil.copy(os.path.join(SAMPLE, "Sample.cfg"), p.work)
    p.start()

    main = J.open_cfg(p, os.path.join(p.work, "Sample.cfg"))
    J.open_delivery(p, main, delivery)

    # A file of the delivery that is gone from disk, opened by a double
    # click: the viewer says why it cannot show it, and the program goes on.
    os.remove(os.path.join(delivery, "HASHES.TXT"))
    # The trees are filled again after the linking: a double click that
    # met the refill is given again on the row as it is now.
    for attempt in range(3):
        p.click(p.row(main, "HASHES.TXT"), double=True)
        try:
            said = p.answer("OK", timeout=8, scaled=J.last_try(attempt, 3))
            break
        except J.JourneyFailure:
            if attempt == 2:
                raise
    if "HASHES.TXT" not in said:
        raise J.JourneyFailure(f"the viewer's error does not name the file: {said!r}")
    p.screenshot("viewer-error")
    p.pick_tab(main, "Просмотр сеансов контроля")
    p.pick_tab(main, "Связь наборов и файлов данных")

    # No session ticked: no carrier is offered, by button or menu.
    p.pick_tab(main, "Просмотр сеансов контроля")
    sessions = p.find(main, "Статистика по сессии", "push button").parent
    if p.enabled(p.find(sessions, "Создать носитель", "push button")):
        raise J.JourneyFailure("\"Создать носитель\" is offered with no session ticked")
    if p.enabled(p.menu_item(main, "Носители", "Создать носитель")):
        raise J.JourneyFailure("the menu offers \"Создать носитель\" with no session ticked")

    # The close box asks; "Нет" keeps the program, "Да" ends it well.
    p.click(p.find(main, None, "page tab list"))
    p.keys("alt+F4")
    p.answer("Нет", "Завершить работу программы?")
    p.find(main, "Статистика по сессии", "push button")
    p.click(p.find(main, None, "page tab list"))
    p.keys("alt+F4")
    p.answer("Да", "Завершить работу программы?")
    status = p.wait_exit(60)
    if status != 0:
        raise J.JourneyFailure(f"the program ended with status {status}")
    if "СТОП" not in p.log_text()[-2000:]:
        raise J.JourneyFailure("the program log has no stop record")


if __name__ == "__main__":
    J.main(faults)
