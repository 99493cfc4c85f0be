"""A rule switched off for one run in the ОЛМ work mode (the mode an
automation client sets on a program started by hand with "-AUTOMATION"):
"Правила контроля / Настройки" of "Параметры контроля" switches the clients'
rule R_CL_NAME off, and the run that follows neither finds its message
(20001) nor leaves it out of its protocol's list of switched rules; switched
on again in the next run, the rule finds its records once more. On the way,
"Вывод / Настройки" opens "Настройки вывода", whose list folds up by its
pop-up menu, and the first run starts from there: "Восстановить из CFG"
with "OK" to the question about the data sets sent to the file. With a CFG
whose data sets send nothing to "FILE" there is no such question: "Вывод /
Настройки" opens "Настройки вывода" at once.
"""
import os
import re
import shutil

import dbus
import pyatspi

import control_run
import journey as J
import pl_day

Z, PROPS = "org.zavek.ZAVEK.", "org.freedesktop.DBus.Properties"
RULE, CODE = "R_CL_NAME", "20001"
LISTED = "Идентификатор правила \"R_CL_NAME\". Код ошибки \"20001\"."


def olm_mode(p):
    """The work mode ОЛМ, set as an automation client sets it."""
    bus = dbus.SessionBus()
    name = f"org.zavek.ZAVEK.Instance{p.proc.pid}"
    p.wait_for(lambda: bus.name_has_owner(name), 30)
    app = bus.get_object(name, "/ZavekApp", introspect=False)
    app.Set(Z + "IZavekApp", "WorkMode", dbus.Int32(2), dbus_interface=PROPS, signature="ssv", timeout=J.patient(60))
    if int(app.Get(Z + "IZavekApp", "WorkMode", dbus_interface=PROPS)) != 2:
        raise J.JourneyFailure("the work mode is not ОЛМ")
    return app


def group_button(p, window, group):
    """The "Настройки" button of a group box of "Параметры контроля"."""
    box = p.find(window, group, "panel")
    return p.find(box, "Настройки", "push button")


def switch_rule(p, params, on):
    """The rule form from "Параметры контроля": the rule's box in
    "Включить" clicked until it reads on (or off), then "OK"."""
    p.act(group_button(p, params, "Правила контроля"))
    rules = p.window("Управление правилами контроля")
    p.screenshot("rules-" + ("on" if on else "off"))
    rule = p.row(rules, RULE)
    y = p.center(rule)[1]
    want = "Да" if on else "Нет"

    def cell():
        for c in p.find_all(rules, re.compile("^(Да|Нет)$"), "table cell"):
            if abs(p.center(c)[1] - y) <= 2:
                return c
        return None
    box = p.wait_for(cell, 10)
    if J.name_of(box) != want:
        p.click(box)
        p.wait_for(lambda: J.name_of(cell()) == want, 10)
    p.press(rules, "OK")
    p.no_window("Управление правилами контроля")


def run_once(p, main, on, from_restore=False):
    """One run with the rule switched as asked; from_restore: started from
    "Настройки вывода", whose "Восстановить из CFG" answered "OK" to the FILE
    question starts the run at once."""
    p.press(main, "Логический контроль. Сформировать протокол контроля")
    params = p.window("Параметры контроля")
    switch_rule(p, params, on)
    if from_restore:
        p.act(group_button(p, params, "Вывод"))
        p.answer("Отмена", "значение параметра направление вывода", timeout=20)
        out = p.window("Настройки вывода")
        p.press(out, "Восстановить из CFG")
        p.answer("OK", "значение параметра направление вывода", timeout=20)
    else:
        p.press(params, "Старт")
        # ОЛМ asks whether the data sets sent to the file go there.
        p.answer("OK", timeout=30)
    J.close_finished_run(p)
    out = os.path.join(p.prog, "Out")
    newest = sorted(d for d in os.listdir(out) if os.path.isdir(os.path.join(out, d)))[-1]
    return os.path.join(out, newest)


def protocol_text(session):
    text = ""
    for name in sorted(os.listdir(session)):
        if re.match(r"^ProtocolDM(P\d+)?\.txt$", name):
            text += open(os.path.join(session, name), "rb").read().decode("cp1251")
    return text


def output_settings_fold(p, main):
    """"Вывод / Настройки" opens "Настройки вывода"; its list's pop-up
    menu ("Свернуть", by the keyboard: the menu is on no bus) folds the
    data sets up, "Развернуть" opens them again."""
    p.press(main, "Логический контроль. Сформировать протокол контроля")
    params = p.window("Параметры контроля")
    p.act(group_button(p, params, "Вывод"))
    # The question about the data sets sent to the file comes first in ОЛМ;
    # "Отмена" there leads to the settings.
    p.answer("Отмена", "значение параметра направление вывода", timeout=20)
    out = p.window("Настройки вывода")
    shown = lambda: len(p.find_all(out, None, "table cell"))
    before = p.wait_for(shown, 10)
    first = p.find_all(out, None, "table cell")[0]
    p.popup(lambda: p.click(first, button=3))
    p.keys("Down", "Down", "Return")  # "Развернуть", "Свернуть"
    with p.check("\"Свернуть\" of the list's pop-up menu folds the data sets up"):
        p.wait_for(lambda: shown() < before, 10)
    p.screenshot("output-folded")
    p.press(out, "Отмена")
    p.no_window("Настройки вывода")
    p.press(params, "Отмена")
    p.no_window("Параметры контроля")


def without_file_directions(programs):
    """The sample CFG with its data sets sent to "DB" instead of "FILE", in
    ОЛМ: "Вывод / Настройки" opens "Настройки вывода" with no question."""
    p = J.Program("rule_switch_nofile", ["-AUTOMATION"]).make_folder()
    programs.append(p)
    text = open(os.path.join(pl_day.SAMPLE, "Sample.cfg"), "rb").read()
    if text.count(b";FILE;;\r\n") != 3:
        raise J.JourneyFailure("the sample CFG no longer has its three FILE directions")
    cfg = os.path.join(p.work, "NoFile.cfg")
    with open(cfg, "wb") as f:
        f.write(text.replace(b";FILE;;\r\n", b";DB;;\r\n"))
    p.start()
    p.window("Выбор режима работы", timeout=30)
    client = olm_mode(p)
    delivery = J.lone_initial_folder(p.work, "nofile", "y")
    pl_day.make_delivery(delivery)
    main = J.open_cfg(p, cfg)
    J.open_delivery(p, main, delivery)
    p.row(main, "CL_20250301.XML")
    p.press(main, "Продолжить")
    p.press(main, "Логический контроль. Сформировать протокол контроля")
    params = p.window("Параметры контроля")
    p.act(group_button(p, params, "Вывод"))
    out = p.window("Настройки вывода")
    with p.check("no question about the data sets sent to the file comes first"):
        asked = [J.name_of(w) for w in p.windows() if J.name_of(w) == "Предупреждение"]
        if asked:
            raise J.JourneyFailure(f"a question came with the settings: {asked}")
    p.screenshot("output-without-file")
    p.press(out, "Отмена")
    p.no_window("Настройки вывода")
    p.press(params, "Отмена")
    p.no_window("Параметры контроля")
    del client
    p.kill()


def walk(programs):
    p = J.Program("rule_switch", ["-AUTOMATION", "-LSIS"]).make_folder()
    programs.append(p)
    delivery = J.lone_initial_folder(p.work, "rules", "y")
    pl_day.make_delivery(delivery)
    shutil.copy(os.path.join(pl_day.SAMPLE, "Sample.cfg"), p.work)
    p.start()
    p.window("Выбор режима работы", timeout=30)
    client = olm_mode(p)
    main = control_run.sample_linked(p, delivery)
    p.press(main, "Продолжить")

    output_settings_fold(p, main)

    off = run_once(p, main, on=False, from_restore=True)
    with p.check("the rule switched off finds nothing and the protocol lists it as switched off"):
        if CODE in pl_day.findings(off):
            raise J.JourneyFailure(f"{CODE} found though {RULE} was off")
        text = protocol_text(off)
        if LISTED + " Значение в конфигурационном файле: \"Включено\". Измененное значение в сеансе контроля: " \
                    "\"Отключено\"." not in text.replace("\r\n", " "):
            raise J.JourneyFailure("the protocol does not list the rule as switched off")
    on = run_once(p, main, on=True)
    with p.check("the rule switched on again finds its records"):
        if CODE not in pl_day.findings(on):
            raise J.JourneyFailure(f"{CODE} not found with {RULE} on again")
        if LISTED in protocol_text(on):
            raise J.JourneyFailure("the protocol still lists the rule")
    del client
    p.kill()
    without_file_directions(programs)


if __name__ == "__main__":
    J.main(walk)
