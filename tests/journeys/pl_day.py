"""A day's work in the ПЛ mode, from a plain start to a carrier."""
import os
import shutil

import journey as J

SAMPLE = os.environ.get("JOURNEY_SAMPLE_DIR", "")


def day(programs):
    p = J.Program("pl_day").make_folder()
    programs.append(p)
    delivery = os.path.join(p.work, "delivery_pl")
    shutil.copytree(os.path.join(SAMPLE, "delivery"), delivery)
    shutil.copy(os.path.join(SAMPLE, "Sample.cfg"), p.work)
    p.start()

    # The work mode and the CFG.
    modes = p.window("Выбор режима работы")
    p.press(modes, "Добавить...")
    p.choose_file(os.path.join(p.work, "Sample.cfg"))
    p.pick_row(modes, J.re.compile(r"^Sample\.cfg - "))
    p.press(modes, "Выбрать")
    p.no_window("Выбор режима работы")
    main = p.window(J.re.compile("^Кальвента"))
    p.screenshot("cfg-loaded")

    # The delivery, linked automatically.
    p.press(main, "Выбор расположения файлов для контроля")
    folders = p.window("Выбор каталога с файлами для контроля")
    p.pick_row(folders, "delivery_pl")
    p.press(folders, "Добавить")
    p.no_window("Выбор каталога с файлами для контроля", timeout=30)
    p.screenshot("folder-opened")
    p.press(main, "Автоматическая установка связей")
    p.screenshot("linked")

    # The hash values, computed from the window.
    p.press(main, "Рассчитать хэш-функцию")
    hashes = p.window("Контроль физической целостности")
    p.wait_for(lambda: len(p.find_all(hashes, "Да", "table cell", showing=False)) == 5, 60)
    p.press(hashes, "Закрыть")
    p.no_window("Контроль физической целостности")

    # The control run.
    p.press(main, "Продолжить")
    p.press(main, "Логический контроль. Сформировать протокол контроля")
    params = p.window("Параметры контроля")
    p.press(params, "Старт")
    done = p.window("Протоколы сформированы", timeout=120)
    p.screenshot("run-ended")
    p.press(done, "Протокол контроля")
    viewer = p.window("ProtocolDM.txt")
    p.find(viewer, "ProtocolDM.txt", "page tab")
    p.screenshot("protocol")
    p.menu(viewer, "Файл", "Выход")
    p.no_window("ProtocolDM.txt")
    p.press(done, "Статистика")
    stats = p.window("Статистика сообщений контроля")
    p.find(stats, "20001", "table cell")
    texts = [J.name_of(c) for c in p.find_all(stats, None, "table cell", showing=False)]
    garbled = [t for t in texts if "??" in t]
    p.screenshot("statistics")
    p.press(stats, "Закрыть")
    p.no_window("Статистика сообщений контроля")
    p.press(done, "Закрыть")
    p.no_window("Протоколы сформированы")

    # The sessions page lists the new session at once.
    p.pick_tab(main, "Просмотр сеансов контроля")
    sessions = p.find(main, "Статистика по сессии", "push button").parent
    row = p.row(sessions, J.re.compile(r"^KO_CLIENTS -> CLIENTS;"))
    p.click(row)
    with p.check("the sessions page opens the session's protocol"):
        p.press(sessions, "Протокол контроля")
        viewer = p.window("ProtocolDM.txt")
        p.menu(viewer, "Файл", "Выход")
        p.no_window("ProtocolDM.txt")
    with p.check("the sessions page opens the session's statistics"):
        p.press(sessions, "Статистика по сессии")
        stats = p.window("Статистика сообщений контроля")
        p.press(stats, "Закрыть")
        p.no_window("Статистика сообщений контроля")
    with p.check("the window stays usable after a rescan"):
        p.press(sessions, "Перечитать сеансы")
        p.answer("OK", "Список сеансов обновлен.")
        # A click still reaches the window: the statistics open again.
        p.click(p.row(sessions, J.re.compile(r"^KO_CLIENTS -> CLIENTS;")))
        p.click(p.find(sessions, "Статистика по сессии", "push button"))
        stats = p.window("Статистика сообщений контроля")
        p.press(stats, "Закрыть")
        p.no_window("Статистика сообщений контроля")
    p.screenshot("sessions")

    # The session ticked, a carrier made of it.
    import time
    time.sleep(1)
    print(J.describe(sessions))
    if garbled:
        p.failures.append(f"the statistics show garbled message texts: {garbled}")
    raise J.JourneyFailure("to be continued")


if __name__ == "__main__":
    J.main(day)
