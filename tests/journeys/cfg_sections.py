"""The "Добавить секцию …" items of the CFG tree editor's pop-up menu.

A right click on the accounts' data set, which has variables, offers
"Добавить секцию переменных" greyed (and so every part it already holds);
the menu "Работа" greys it as well; on the clients' data set, which has none, the item is offered and adds the
section, which the tree then shows under the data set.
"""
import os
import re
import shutil

import journey as J
from cfg_tree import go_to, start_tree

SAMPLE = os.environ.get("JOURNEY_SAMPLE_DIR", "")
ADD_VARS = "Добавить секцию переменных"
# The parts of the sample's data sets, by the caption that would add each.
HELD = {"ACCOUNTS": ("Добавить секцию переменных", "Добавить секцию констант", "Добавить секцию правил",
                     "Добавить секцию сообщений", "Добавить секцию полей"),
        "CLIENTS": ("Добавить секцию констант", "Добавить секцию правил", "Добавить секцию сообщений",
                    "Добавить секцию полей", "Добавить секцию индексов", "Добавить секцию таблиц")}


def data_set_menu(p, window, name):
    """The data set's row found by type-ahead and right-clicked: its pop-up
    menu and the menu's items with their enabled state."""
    go_to(p, name[:3])
    row = p.row(window, name)
    menu = p.popup(lambda: p.click(row, button=3))
    return menu, dict(p.popup_items(menu))


def greyed_as_held(name, items):
    wrong = [c for c, enabled in items.items() if c.startswith("Добавить секцию") and enabled == (c in HELD[name])]
    if wrong:
        raise J.JourneyFailure(f"on {name} these items are greyed the wrong way: {wrong} (items: {items})")


def children_of(p, window, name):
    """The names of the rows right below the row of that name, as the tree
    shows them."""
    tree = p.find(window, None, "tree").queryTable()
    names = [J.name_of(tree.getAccessibleAt(r, 0)) for r in range(tree.nRows)]
    return names[names.index(name) + 1:]


def walk(programs):
    p = J.Program("cfg_sections").make_folder()
    programs.append(p)
    cfg = os.path.join(p.work, "Sample.cfg")
    shutil.copy(os.path.join(SAMPLE, "Sample.cfg"), cfg)
    window = start_tree(p, cfg)

    # The accounts have variables: the item is greyed.
    menu, items = data_set_menu(p, window, "ACCOUNTS")
    if items.get(ADD_VARS, True):
        raise J.JourneyFailure(f"\"{ADD_VARS}\" is offered on a data set with variables: {items}")
    with p.check("every part the accounts hold is greyed, the others offered"):
        greyed_as_held("ACCOUNTS", items)
    p.screenshot("accounts-menu")
    p.keys("Escape")
    p.wait_for(lambda: not J.has_state(menu, J.pyatspi.STATE_SHOWING), 5)
    with p.check("the menu \"Работа\" greys the item as the pop-up does"):
        work = p.menu(window, "Работа")
        item = p.find(work, ADD_VARS, "menu item")
        if p.enabled(item):
            raise J.JourneyFailure(f"\"Работа\" offers \"{ADD_VARS}\" on a data set with variables")
        p.keys("Escape")
        p.wait_for(lambda: not J.has_state(item, J.pyatspi.STATE_SHOWING), 5)

    # The clients have none: the item adds the section.
    if "VARS" in children_of(p, window, "CLIENTS")[:25]:
        raise J.JourneyFailure("the clients show variables before any was added")
    menu, items = data_set_menu(p, window, "CLIENTS")
    with p.check("every part the clients hold is greyed, the others offered"):
        greyed_as_held("CLIENTS", items)
    item = next(i for i in J.children(menu) if J.name_of(i) == ADD_VARS)
    if not p.enabled(item):
        raise J.JourneyFailure(f"\"{ADD_VARS}\" is greyed on a data set without variables: {items}")
    p.click(item)
    p.wait_for(lambda: not J.has_state(menu, J.pyatspi.STATE_SHOWING), 5)

    def added():
        below = children_of(p, window, "CLIENTS")
        return "VARS" in below[:below.index("ACCOUNTS")]
    p.wait_for(added, 10)
    p.screenshot("clients-vars")
    # A second look: now the clients hold variables too.
    menu, items = data_set_menu(p, window, "CLIENTS")
    if items.get(ADD_VARS, True):
        raise J.JourneyFailure(f"\"{ADD_VARS}\" is still offered once the section is added: {items}")
    p.keys("Escape")
    p.wait_for(lambda: not J.has_state(menu, J.pyatspi.STATE_SHOWING), 5)
    p.menu(window, "Файл", "Выход")
    if p.wait_exit(30) != 0:
        raise J.JourneyFailure(f"the editor ended with status {p.status}")


if __name__ == "__main__":
    J.main(walk)
