"""Steps a journey test takes through the real program, as a person does.

A journey starts the built `zavek` as a process of its own, in a program
folder, HOME and XDG folders of its own, on the desktop that
journey-host.sh runs (a virtual display, a window manager, a private session
bus with the accessibility bus on it), and drives it through AT-SPI, the
interface screen readers use: widgets are found by their accessible name and
role, as a person finds them by caption. What Qt puts on no bus is reached by
the keyboard, or by a click at the place AT-SPI gives for a widget.

Every wait has a time-out; a failed step raises JourneyFailure, and the
journey's runner leaves a screenshot, the program's log and its exit status
beside the test's output.

The time-outs are written for a quiet machine and stretched by PATIENCE: on
a CI machine whose other tests share the cores the program may run five to
ten times slower, and a poll that succeeds returns at once, so a generous
limit costs nothing when the program is right. Only a wait whose running
out is a path of the journey (a retry, a box that may not come) keeps its
time as written.
"""

import inspect
import os
import re
import shutil
import signal
import subprocess
import sys
import time

import dbus
import pyatspi
from gi.repository import GLib

SKIP = 77  # the exit status CTest reads as a skipped test

# How much longer than on a quiet machine a wait may take
# (ZAVEK_JOURNEY_PATIENCE, a factor; 1 gives the times as written).
PATIENCE = max(1.0, float(os.environ.get("ZAVEK_JOURNEY_PATIENCE") or 6))


def patient(seconds):
    """A time-out written for a quiet machine, as long as a loaded one needs."""
    return seconds * PATIENCE


def last_try(attempt, tries):
    """Whether a retry loop's wait is its last: the earlier ones keep their
    time as written (running out means "try again"), the last is patient."""
    return attempt >= tries - 1


class JourneyFailure(AssertionError):
    pass


def _now():
    return time.monotonic()


def _safe(call, default=None):
    """An accessible may go away between two questions: it reads as gone."""
    try:
        return call()
    except Exception:  # noqa: BLE001 - AT-SPI raises GLib and D-Bus errors alike
        return default


def name_of(acc):
    return _safe(lambda: acc.name, "") or ""


def role_of(acc):
    return _safe(lambda: acc.getRoleName(), "") or ""


def has_state(acc, state):
    return bool(_safe(lambda: acc.getState().contains(state), False))


def children(acc):
    n = _safe(lambda: acc.childCount, 0) or 0
    for i in range(n):
        child = _safe(lambda: acc.getChildAtIndex(i))
        if child is not None:
            yield child


CELL_ROLES = ("table cell", "list item", "tree item")
VIEW_ROLES = ("tree", "table", "tree table", "list")
EDITOR_ROLES = ("text", "password text", "spin button", "combo box", "date editor", "entry")


def descendants(acc, depth=40, prune=None):
    """Every node below acc, depth first; prune(node) True skips what is
    below a node (not the node itself)."""
    stack = [(acc, 0)]
    while stack:
        node, d = stack.pop()
        yield node
        if d < depth and not (prune and node is not acc and prune(node)):
            stack.extend((c, d + 1) for c in reversed(list(children(node))))


def pruning(role, showing):
    """What a search for a widget of the role need not look below: what does
    not show hides what it holds, and the rows of a view hold no button."""
    def prune(node):
        if showing and not has_state(node, pyatspi.STATE_SHOWING):
            return True
        return role is not None and role not in CELL_ROLES and role_of(node) in VIEW_ROLES
    return prune


def _matches(acc, name, role):
    if role is not None and role_of(acc) != role:
        return False
    if name is None:
        return True
    text = " ".join(name_of(acc).split())  # captions broken over lines read as one
    if isinstance(name, re.Pattern):
        return bool(name.search(text))
    return text == name


def condition(what):
    """What a wait polls for, as its source reads, for a failure report."""
    doc = (getattr(what, "__doc__", None) or "").strip()
    if doc:
        return doc.splitlines()[0]
    try:
        text = " ".join(inspect.getsource(what).split())
    except (OSError, TypeError):
        return getattr(what, "__name__", repr(what))
    lam = text.find("lambda")
    if getattr(what, "__name__", "") == "<lambda>" and lam >= 0:
        text = text[lam:]
    return text[:300]


def shown_value(value):
    text = repr(value)
    return text if len(text) <= 300 else text[:300] + "..."


def describe(acc, depth=0, limit=30):
    """The accessible tree below acc, one line a node (for failure reports)."""
    lines = []
    for node in descendants(acc, limit):
        lines.append(f"[{role_of(node)}] {name_of(node)!r}")
    return "\n".join(lines[:400])


class Program:
    """One run of the built program in a program folder of its own."""

    def __init__(self, name, args=(), folder=None):
        self.name = name
        self.bin_dir = os.environ["JOURNEY_BIN_DIR"]
        self.files = os.environ["JOURNEY_PROGRAM_FILES"].split(":")
        self.work = folder or os.path.join(os.environ["JOURNEY_WORK_DIR"], name)
        self.prog = os.path.join(self.work, "program")
        self.args = list(args)
        self.proc = None
        self.status = None
        self._app = None
        self._a11y = None
        self.failures = []

    # -- the program folder and the process --------------------------------

    def make_folder(self):
        if os.path.exists(self.work):
            shutil.rmtree(self.work)
        for sub in ("program", "home", "config", "data", "cache", "runtime", "artefacts"):
            os.makedirs(os.path.join(self.work, sub))
        os.chmod(os.path.join(self.work, "runtime"), 0o700)
        for item in self.files:
            src = os.path.join(self.bin_dir, item)
            dst = os.path.join(self.prog, item)
            if not os.path.exists(src):
                continue
            os.makedirs(os.path.dirname(dst), exist_ok=True)
            if os.path.isdir(src):
                shutil.copytree(src, dst)
            else:
                # Copied, never linked: the program checks that its own files
                # are held by no other process, and a link shares the file
                # with every test that runs the build's copy meanwhile.
                shutil.copy2(src, dst)
        return self

    def environment(self):
        env = dict(os.environ)
        for key in list(env):
            if key.startswith("XDG_") or key in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM"):
                del env[key]
        env.update(
            HOME=os.path.join(self.work, "home"),
            XDG_CONFIG_HOME=os.path.join(self.work, "config"),
            XDG_DATA_HOME=os.path.join(self.work, "data"),
            XDG_CACHE_HOME=os.path.join(self.work, "cache"),
            XDG_RUNTIME_DIR=os.path.join(self.work, "runtime"),
            QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
            QT_ACCESSIBILITY="1",
            LANG="C.UTF-8",
        )
        return env

    def start(self):
        exe = os.path.join(self.prog, "zavek")
        self.out = open(os.path.join(self.work, "artefacts", "zavek.out"), "wb")
        # A person's start opens the work-mode choice at once: the key asks
        # for it. A hidden run has no such choice.
        args = self.args if {"-CHOOSE_WINDOW_OPEN", "-CONSILENS"} & set(self.args) else \
            ["-CHOOSE_WINDOW_OPEN"] + self.args
        self.proc = subprocess.Popen([exe] + args, cwd=self.prog, env=self.environment(),
                                     stdout=self.out, stderr=subprocess.STDOUT)
        return self

    def running(self):
        return self.proc is not None and self.proc.poll() is None

    def wait_exit(self, timeout=30):
        limit = patient(timeout)
        try:
            self.status = self.proc.wait(limit)
        except subprocess.TimeoutExpired:
            shown = [f"{role_of(w)} {name_of(w)!r}" for w in _safe(self.windows, [])
                     if has_state(w, pyatspi.STATE_SHOWING)]
            raise JourneyFailure(f"waited {limit:g} s for the program to end; it still runs, showing {shown}")
        return self.status

    def kill(self):
        if self.running():
            self.proc.send_signal(signal.SIGKILL)
            self.status = self.proc.wait()

    def log_text(self, name="zavek.log"):
        path = os.path.join(self.prog, name)
        if not os.path.exists(path):
            return ""
        with open(path, "rb") as f:
            return f.read().decode("cp1251", "replace")

    # -- finding what the program shows ------------------------------------

    def app(self, timeout=30):
        """The program's accessible application, found by its process id."""
        if self._app is not None and _safe(lambda: self._app.childCount, None) is not None:
            return self._app
        limit = patient(timeout)
        deadline = _now() + limit
        while _now() < deadline:
            if not self.running():
                raise JourneyFailure(f"the program ended with status {self.proc.returncode} before it showed")
            desk = pyatspi.Registry.getDesktop(0)
            for acc in children(desk):
                if _safe(lambda: acc.get_process_id()) == self.proc.pid:
                    self._app = acc
                    return acc
            time.sleep(0.2)
        raise JourneyFailure(f"waited {limit:g} s for the program's windows on the accessibility bus; "
                             "none came")

    def windows(self):
        return list(children(self.app()))

    def wait_for(self, what, timeout=20, interval=0.15, check_alive=True, scaled=True, waiting=None, seen=None):
        """Polls `what` until it gives something true; its value. The
        time-out is stretched by PATIENCE unless `scaled` is False (a wait
        whose running out the caller takes as an answer); `waiting` says
        what is waited for in a failure report (else the condition's
        source), `seen()` what stands there instead (else what `what`
        gave last)."""
        limit = patient(timeout) if scaled else timeout
        deadline = _now() + limit
        last_error = None
        value = None
        while True:
            if check_alive and self.proc is not None and self.proc.poll() is not None:
                raise JourneyFailure(f"the program ended with status {self.proc.returncode} while waiting for "
                                     f"{waiting or condition(what)}")
            try:
                value = what()
                if value:
                    return value
                last_error = None
            except JourneyFailure:
                raise
            except Exception as e:  # noqa: BLE001
                last_error = e
            if _now() >= deadline:
                if seen is not None:
                    saw = f"it shows {shown_value(_safe(seen, '(nothing readable)'))}"
                elif last_error:
                    saw = f"it raised {last_error!r}"
                else:
                    saw = f"it gave {shown_value(value)}"
                raise JourneyFailure(f"waited {limit:g} s for {waiting or condition(what)}; {saw}")
            time.sleep(interval)

    def window(self, title, timeout=20):
        """A top-level window or dialog whose title is `title` (or matches a
        compiled pattern) and that shows."""
        def look():
            for w in self.windows():
                if _matches(w, title, None) and has_state(w, pyatspi.STATE_SHOWING):
                    return w
            return None
        try:
            return self.wait_for(look, timeout, waiting=f"a window {title!r} that shows")
        except JourneyFailure as e:
            shown = [f"{role_of(w)} {name_of(w)!r}" for w in self.windows()]
            raise JourneyFailure(f"no window {title!r}: {e}; windows: {shown}")

    def no_window(self, title, timeout=10):
        def gone():
            return not any(_matches(w, title, None) and has_state(w, pyatspi.STATE_SHOWING) for w in self.windows())
        try:
            self.wait_for(gone, timeout, waiting=f"the window {title!r} to close")
        except JourneyFailure as e:
            shown = [f"{role_of(w)} {name_of(w)!r}" for w in self.windows() if has_state(w, pyatspi.STATE_SHOWING)]
            raise JourneyFailure(f"{e}; windows that show: {shown}")

    def find(self, within, name, role=None, timeout=10, showing=True):
        """A descendant of `within` by accessible name and role."""
        def look():
            for acc in descendants(within, prune=pruning(role, showing)):
                if _matches(acc, name, role) and (not showing or has_state(acc, pyatspi.STATE_SHOWING)):
                    return acc
            return None
        try:
            return self.wait_for(look, timeout, waiting=f"a {role or 'widget'} {name!r}" +
                                 (" that shows" if showing else ""))
        except JourneyFailure as e:
            raise JourneyFailure(f"no {role or 'widget'} {name!r} in {name_of(within)!r}: {e}\n{describe(within)}")

    def find_all(self, within, name=None, role=None, showing=True):
        return [a for a in descendants(within, prune=pruning(role, showing))
                if _matches(a, name, role) and (not showing or has_state(a, pyatspi.STATE_SHOWING))]

    # -- acting -------------------------------------------------------------

    def _a11y_bus(self):
        if self._a11y is None:
            session = dbus.SessionBus()
            address = session.get_object("org.a11y.Bus", "/org/a11y/bus").GetAddress(dbus_interface="org.a11y.Bus")
            self._a11y = dbus.bus.BusConnection(address)
        return self._a11y

    def act(self, acc, action=None):
        """Runs an accessible's action without waiting for its end: a button
        whose press opens a modal dialog answers only when the dialog closes,
        as a person's click does not wait either."""
        iface = acc.queryAction()
        names = [iface.getName(i) for i in range(iface.nActions)]
        index = 0
        if action is not None:
            if action not in names:
                raise JourneyFailure(f"{name_of(acc)!r} has no action {action!r} (only {names})")
            index = names.index(action)
        if not names:
            raise JourneyFailure(f"{role_of(acc)} {name_of(acc)!r} has no action")
        self._a11y_bus().call_async(acc.app.bus_name, acc.path, "org.a11y.atspi.Action", "DoAction", "i",
                                    (index,), None, None)

    def press(self, within, name, role="push button", timeout=10):
        """Presses an enabled button by its caption."""
        acc = self.find(within, name, role, timeout)
        self.wait_for(lambda: has_state(acc, pyatspi.STATE_ENABLED), timeout,
                      waiting=f"the button {name!r} to be enabled") if not has_state(acc, pyatspi.STATE_ENABLED) else None
        self.act(acc)
        return acc

    def enabled(self, acc):
        return has_state(acc, pyatspi.STATE_ENABLED)

    def center(self, acc):
        x, y, w, h = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return x + w // 2, y + h // 2

    def click(self, acc, button=1, double=False):
        """A mouse click at the place AT-SPI gives for the widget."""
        # "mousemove --sync" waits for the pointer to move, for ever when it
        # is already there: the move is made plain, and read back. The place
        # is asked again each time: a dialog that the window manager is still
        # placing reports where it stood a moment ago.
        def there():
            x, y = self.center(acc)
            subprocess.run(["xdotool", "mousemove", str(x), str(y)], check=True)
            return subprocess.run(["xdotool", "getmouselocation", "--shell"], capture_output=True,
                                  text=True).stdout.startswith(f"X={x}\nY={y}\n")
        self.wait_for(there, 5, waiting=f"the pointer to stand on {role_of(acc)} {name_of(acc)!r}")
        args = ["xdotool", "click"]
        if double:
            args += ["--repeat", "2", "--delay", "80"]
        subprocess.run(args + [str(button)], check=True)

    def keys(self, *keys):
        """Keys pressed on the focused window (xdotool key names)."""
        subprocess.run(["xdotool", "key", "--delay", "60", *keys], check=True)

    def type_text(self, text):
        subprocess.run(["xdotool", "type", "--delay", "20", text], check=True)

    def menu(self, window, *path):
        """Chooses a menu bar item path: each level opened by a click at its
        place, the last item clicked."""
        bar = self.find(window, None, "menu bar")
        node = bar
        for depth, caption in enumerate(path):
            item = self.find(node, caption, "menu item", timeout=10)
            self.wait_for(lambda: self.enabled(item), 10, waiting=f"the menu item {caption!r} to be enabled")
            self.click(item)
            node = item
        return node

    def _announced(self, event_name, state, roles, open_it, timeout, waiting, scaled=True):
        """The accessible of one of the roles that the bus announces taking
        the state (event_name) after open_it(), while it holds the state."""
        heard_of = []

        def heard(event):
            if role_of(event.source) in roles and event.detail1:
                heard_of.append(event.source)
        pyatspi.Registry.registerEventListener(heard, event_name)
        try:
            open_it()
            context = GLib.MainContext.default()

            def caught():
                while context.pending():
                    context.iteration(False)
                live = [m for m in heard_of if has_state(m, state)]
                return live[-1] if live else None
            return self.wait_for(caught, timeout, interval=0.05, waiting=waiting, scaled=scaled)
        finally:
            pyatspi.Registry.deregisterEventListener(heard, event_name)

    def popup(self, open_it, timeout=10):
        """The pop-up menu that open_it() shows (a right click, the menu key,
        a tool button's arrow). Qt lists no pop-up among the application's
        windows, but it tells the bus when one shows: the menu is caught in
        that announcement, and its items carry their enabled state."""
        try:
            return self._announced("object:state-changed:showing", pyatspi.STATE_SHOWING, ("popup menu",),
                                   open_it, timeout, "a pop-up menu that shows")
        except JourneyFailure as e:
            raise JourneyFailure(f"no pop-up menu showed: {e}")

    def open_editor(self, cell, timeout=10, scaled=True):
        """A double click on a cell of a tree or table, and its editor once
        it has the keyboard (the bus announces its focus): the keys typed
        next go to the editor, not to the view."""
        return self._announced("object:state-changed:focused", pyatspi.STATE_FOCUSED, EDITOR_ROLES,
                               lambda: self.click(cell, double=True), timeout,
                               f"an editor of the cell {name_of(cell)!r} to take the keyboard", scaled)

    def popup_items(self, menu):
        """The captions of a pop-up menu's items with whether each is enabled."""
        return [(name_of(i), self.enabled(i)) for i in children(menu) if role_of(i) == "menu item"]

    def menu_item(self, window, *path):
        """The accessible of a menu bar item path, without opening it."""
        node = self.find(window, None, "menu bar")
        for caption in path:
            node = self.find(node, caption, "menu item", showing=False)
        return node

    def row(self, within, text, timeout=10):
        """The showing cell or item of a tree or list by its text."""
        def look():
            for acc in descendants(within, prune=pruning("table cell", True)):
                if role_of(acc) in CELL_ROLES and _matches(acc, text, None) and has_state(acc, pyatspi.STATE_SHOWING):
                    return acc
            return None
        try:
            return self.wait_for(look, timeout, waiting=f"a row {text!r} that shows")
        except JourneyFailure as e:
            raise JourneyFailure(f"no row {text!r} in {name_of(within)!r}: {e}\n{describe(within)}")

    def pick_row(self, within, text, double=False, timeout=10):
        """Clicks a row of a tree or list by its text, as a person picks it."""
        acc = self.row(within, text, timeout)
        self.click(acc, double=double)
        return acc

    def pick_tab(self, window, caption):
        """Clicks a page tab by its caption."""
        tab = self.find(window, caption, "page tab")

        def current():
            # The tab list takes the name of its current tab.
            return name_of(tab.parent) == caption or has_state(tab, pyatspi.STATE_SELECTED)
        # A window busy with its last step takes the click when it is done:
        # a click that found it so is given again.
        for attempt in range(3):
            self.click(tab)
            try:
                self.wait_for(current, 4, scaled=last_try(attempt, 3))
                return tab
            except JourneyFailure as e:
                if attempt == 2:
                    raise JourneyFailure(f"the tab {caption!r} does not become current after three clicks: {e}; "
                                         f"the tab list reads {name_of(tab.parent)!r}")
        return tab

    def type_to_row(self, within, text, timeout=10):
        """Picks a row of a large tree (a folder tree) as a person does with
        the keyboard: a click on the selected row, then the first letter of
        the row's name, which the tree's type-ahead finds among the rows it
        shows after the selected one. The tree is not walked: a folder tree
        can hold tens of thousands of cells. One letter, because a loaded
        machine can let the type-ahead's interval pass between two keys: the
        name must be the first one after the selected row with its letter."""
        tree = self.find(within, None, "tree", timeout)

        def selected():
            table = tree.queryTable()
            rows = table.getSelectedRows()
            return table.getAccessibleAt(rows[0], 0) if rows else None

        def shown():
            # The tree scrolls to its selected row once its folders are
            # read; until then the row may stand outside the tree's view.
            cell = selected()
            if cell is None:
                return None
            x, y = self.center(cell)
            tx, ty, tw, th = tree.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            return cell if tx <= x < tx + tw and ty <= y < ty + th else None
        try:
            # Short: when the row stays out of view the keyboard is used.
            self.click(self.wait_for(shown, 3, scaled=False))
        except JourneyFailure:
            # Rows read or gone meanwhile can leave the selected row out of
            # view for good: the tree takes the keyboard without a click.
            self.wait_for(selected, timeout, waiting="a selected row in the folder tree")
            tree.queryComponent().grabFocus()
            self.wait_for(lambda: has_state(tree, pyatspi.STATE_FOCUSED), 5, waiting="the folder tree's focus")
        self.type_text(text[0])

        def picked():
            cell = selected()
            return cell is not None and name_of(cell) == text
        # Qt tells the current row of a tree on the bus only as its own row
        # count changes, so the type-ahead's pick is read where it can be
        # and otherwise left to the step after it, which shows its effect.
        try:
            self.wait_for(picked, 2, scaled=False)
        except JourneyFailure:
            pass

    def set_text(self, acc, text):
        acc.queryEditableText().setTextContents(text)

    def text_of(self, acc):
        t = _safe(lambda: acc.queryText())
        if t is None:
            return name_of(acc)
        return t.getText(0, -1)

    def choose_file(self, path, timeout=15):
        """Answers a file or folder dialog by typing the path, as a person
        does, and accepting it."""
        accept = ("Open", "Choose", "Save")

        def look():
            for w in self.windows():
                if role_of(w) not in ("dialog", "file chooser") or not has_state(w, pyatspi.STATE_SHOWING):
                    continue
                buttons = [b for b in self.find_all(w, None, "push button") if name_of(b).replace("&", "") in accept]
                if buttons:
                    return w, buttons[0]
            return None
        dialog, button = self.wait_for(look, timeout, waiting=f"a file dialog with a button {accept}")
        edits = [a for a in descendants(dialog) if role_of(a) == "text" and has_state(a, pyatspi.STATE_EDITABLE)
                 and has_state(a, pyatspi.STATE_SHOWING)]
        if not edits:
            raise JourneyFailure(f"the file dialog has no name field:\n{describe(dialog)}")
        # The file-name field is the last editable text (the path combo comes first).
        self.set_text(edits[-1], path)
        self.wait_for(lambda: self.enabled(button), 5, waiting=f"the file dialog's {name_of(button)!r} to be enabled")
        self.act(button)
        self.wait_for(lambda: not has_state(dialog, pyatspi.STATE_SHOWING), timeout,
                      waiting=f"the file dialog to close after {path!r}")
        return dialog

    def answer(self, button, text=None, timeout=20, scaled=True):
        """Answers a question or message box by its button; text, when given,
        must stand in the box. Returns the box's text. "OK" is the button
        whether its letters are Latin or Cyrillic, as a person reads it.
        `scaled` as for wait_for."""
        if button in ("OK", "ОК"):
            button = re.compile(r"^(OK|ОК)$")

        def look():
            for w in self.windows():
                if role_of(w) not in ("dialog", "alert") or not has_state(w, pyatspi.STATE_SHOWING):
                    continue
                buttons = self.find_all(w, button, "push button")
                if not buttons:
                    continue
                said = " ".join(name_of(a) for a in descendants(w) if role_of(a) in ("label", "text", "static"))
                said = name_of(w) + " " + said
                if text is not None and not (text.search(said) if isinstance(text, re.Pattern) else text in said):
                    continue
                return w, buttons[0], said
            return None
        try:
            box, b, said = self.wait_for(look, timeout, scaled=scaled, waiting=f"a box with a button {button!r}" +
                                         (f" saying {text!r}" if text else ""))
        except JourneyFailure as e:
            shown = []
            for w in self.windows():
                if has_state(w, pyatspi.STATE_SHOWING):
                    shown.append(describe(w))
            raise JourneyFailure(f"no box with {button!r}" + (f" saying {text!r}" if text else "") +
                                 f": {e}\n" + "\n---\n".join(shown))
        self.act(b)
        return said

    def dump(self, frames=False):
        """What the program shows, for a failure report or a new journey."""
        out = []
        for w in self.windows():
            if has_state(w, pyatspi.STATE_SHOWING) and (frames or role_of(w) != "frame"):
                out.append(describe(w))
        return "\n---\n".join(out)

    def check(self, what):
        """A step whose failure is recorded and the journey goes on: the
        journey fails at its end with every such failure listed."""
        program = self

        class _Check:
            def __enter__(self):
                self.before = {w.path for w in program.windows() if has_state(w, pyatspi.STATE_SHOWING)}
                return self

            def __exit__(self, kind, value, tb):
                if kind is None:
                    return False
                program.failures.append(f"{what}: {value}")
                program.screenshot("failed-" + re.sub(r"\W+", "_", what)[:40])
                print(f"FAILED STEP {what}: {value}", flush=True)
                program.close_new_windows(self.before)
                return True
        return _Check()

    def close_new_windows(self, before):
        """Closes the boxes and windows a failed step left open, by the
        buttons a person would press."""
        for _ in range(5):
            left = [w for w in self.windows() if has_state(w, pyatspi.STATE_SHOWING) and w.path not in before]
            if not left:
                return
            for w in left:
                for caption in ("OK", "ОК", "Закрыть", "Отмена", "Cancel", "Нет"):
                    b = self.find_all(w, caption, "push button")
                    if b:
                        self.act(b[0])
                        break
                else:
                    menu = self.find_all(w, "Выход", "menu item", showing=False)
                    if menu:
                        self.act(menu[0])
            time.sleep(0.5)

    def screenshot(self, name):
        path = os.path.join(self.work, "artefacts", name + ".png")
        subprocess.run(["import", "-window", "root", path], check=False)
        return path

    def leave_artefacts(self, failure=None):
        art = os.path.join(self.work, "artefacts")
        self.screenshot("last")
        for log in ("zavek.log", "zavek_CUT.LOG", "CFGLOG.LOG"):
            src = os.path.join(self.prog, log)
            if os.path.exists(src):
                shutil.copy2(src, os.path.join(art, log))
        with open(os.path.join(art, "status.txt"), "w") as f:
            status = None if self.proc is None else self.proc.poll()
            f.write(f"exit status: {status}\n")
            if failure:
                f.write(f"failure: {failure}\n")
        return art


def open_cfg(p, cfg):
    """The first steps of a plain start: the work-mode dialog takes the CFG
    ("Добавить..." and "Выбрать"); the main window, once it shows it."""
    modes = p.window("Выбор режима работы")
    p.press(modes, "Добавить...")
    p.choose_file(cfg)
    p.pick_row(modes, re.compile("^" + re.escape(os.path.basename(cfg)) + " - "))
    p.press(modes, "Выбрать")
    p.no_window("Выбор режима работы")
    return p.window(re.compile("^Кальвента"))


def make_cd_carrier(p, main):
    """"Носители" → "Создать носитель" → "диск CD (650 Мб)" for the ticked
    sessions, run to its success and closed; the carrier's run folder
    under the program's "_OutCD", the only one there."""
    p.menu(main, "Носители", "Создать носитель", "диск CD (650 Мб)")
    making = p.window("Создание носителя", timeout=30)
    p.find(making, "Носитель успешно сформирован.", "label", timeout=60)
    p.press(making, "Закрыть")
    p.no_window("Создание носителя")
    out_cd = os.path.join(p.prog, "_OutCD")
    runs = os.listdir(out_cd)
    if len(runs) != 1:
        raise JourneyFailure(f"{out_cd} holds {runs}, not the one carrier made")
    return os.path.join(out_cd, runs[0])


def close_finished_run(p, timeout=120):
    """The progress window of a control run, once it says the protocols are
    made, closed with "Закрыть"."""
    done = p.window("Протоколы сформированы", timeout=timeout)
    p.press(done, "Закрыть")
    p.no_window("Протоколы сформированы")


def run_control(p, main):
    """The control page's run with the parameters as they stand: "Старт" in
    "Параметры контроля", and the progress window closed at its end."""
    p.press(main, "Логический контроль. Сформировать протокол контроля")
    params = p.window("Параметры контроля")
    p.press(params, "Старт")
    close_finished_run(p)


def lone_initial_folder(parent, stem, preferred):
    """The path of a new folder in parent whose name is stem behind a letter
    that begins no name in parent nor in any folder above it: the rows a
    folder tree shows when parent is opened, which the tree's type-ahead
    (type_to_row, one letter) may meet before the new folder. The letter
    preferred first; another where the checkout's path or its neighbours
    begin with it. Make the folder after asking, not before."""
    taken = set()
    path = os.path.abspath(parent)
    while True:
        try:
            taken |= {name[:1].lower() for name in os.listdir(path)}
        except OSError:
            pass
        up = os.path.dirname(path)
        if up == path:
            break
        path = up
    for letter in preferred + "qxzyjkvw":
        if letter not in taken:
            return os.path.join(parent, letter + stem)
    raise JourneyFailure(f"every letter a folder tree's type-ahead could pick begins a name above {parent}")


def open_delivery(p, main, folder):
    """"Выбор расположения файлов для контроля" with a folder beside the
    program folder (its name alone), then the automatic linking."""
    p.press(main, "Выбор расположения файлов для контроля")
    folders = p.window("Выбор каталога с файлами для контроля")
    p.type_to_row(folders, os.path.basename(folder))
    p.press(folders, "Добавить")
    p.no_window("Выбор каталога с файлами для контроля", timeout=30)
    p.press(main, "Автоматическая установка связей")


def compute_hashes(p, main, files):
    """"Рассчитать хэш-функцию" from the linking page: the physical-integrity
    window computes every linked file ("Да" for each of the files given) and
    is closed."""
    p.press(main, "Рассчитать хэш-функцию")
    hashes = p.window("Контроль физической целостности")
    p.wait_for(lambda: len(p.find_all(hashes, "Да", "table cell", showing=False)) == files, 60,
               waiting=f"{files} files computed (\"Да\" in their rows)")
    p.press(hashes, "Закрыть")
    p.no_window("Контроль физической целостности")


def run(journey):
    """The runner every journey file calls: skips when the desktop is not
    there, leaves the artefacts on failure, ends the program in any case."""
    env_file = os.environ.get("JOURNEY_HOST_ENV", "")
    if not os.path.exists(env_file):
        if os.environ.get("ZAVEK_REQUIRE_DISPLAY") == "1":
            print(f"the journey desktop did not start ({env_file} is missing)")
            return 1
        print("the journey desktop is not running: skipped")
        return SKIP
    with open(env_file) as f:
        for line in f:
            key, _, value = line.strip().partition("=")
            if key:
                os.environ[key] = value
    programs = []
    started = _now()
    try:
        journey(programs)
        failed = [f"{p.name}: {f}" for p in programs for f in p.failures]
        if failed:
            raise JourneyFailure("steps failed:\n" + "\n".join(failed))
    except Exception as e:  # noqa: BLE001 - every failure leaves its artefacts
        import traceback
        traceback.print_exc()
        for p in programs:
            art = p.leave_artefacts(str(e))
            print(f"artefacts of {p.name}: {art}")
            tail = p.log_text()[-3000:]
            if tail:
                print(f"--- end of {p.name}'s zavek.log ---\n{tail}")
        return 1
    finally:
        for p in programs:
            if p.running():
                p.kill()
    print(f"journey passed in {_now() - started:.1f} s")
    for p in programs:
        p.leave_artefacts()
    return 0


def main(journey):
    sys.exit(run(journey))
