#!/usr/bin/python3
"""The real designer on a virtual display, used through the accessibility bus
as a screen reader or a desktop automation tool would: keys pressed through
their accessible buttons, the display read back as accessible text, the
popup menu's Edit command run from the tree, a Form page line filled by its
controls' accessible names, another page's dialog opened by its button.

`atspi_designer_test.py DESIGNER KPR` makes a runtime folder and a home of
its own, then runs itself again inside a session bus and an X server of its
own (`dbus-run-session -- xvfb-run -a`) with XDG_RUNTIME_DIR and HOME
pointing there: the accessibility bus it starts, and removes at the end,
lives in that runtime folder, never in the one of a desktop session that
the same user has running.
Every step waits for a state with a time-out; nothing sleeps a fixed time.
"""

import os
import shutil
import warnings
import subprocess
import sys
import tempfile
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# Atspi marks its per-interface calls deprecated in favour of the same calls
# on the object; both work on the Debian versions this runs on.
warnings.filterwarnings("ignore", category=DeprecationWarning)

TIMEOUT = float(os.environ.get("KESTRIN_ATSPI_TIMEOUT", "60"))


class Failure(Exception):
    pass


def wait_for(what, probe, timeout=TIMEOUT):
    """Polls probe() until it returns something true; returns it."""
    deadline = time.monotonic() + timeout
    last_error = None
    while time.monotonic() < deadline:
        pump_events()
        try:
            result = probe()
            if result:
                return result
        except GLib.Error as error:  # an object that went away meanwhile
            last_error = error
        time.sleep(0.05)
    raise Failure("timed out waiting for %s%s" % (what, " (%s)" % last_error if last_error else ""))


def pump_events():
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def children(node):
    try:
        count = node.get_child_count()
    except GLib.Error:
        return
    for i in range(count):
        try:
            child = node.get_child_at_index(i)
        except GLib.Error:
            continue
        if child is not None:
            yield child


def walk(node, depth=0, max_depth=40):
    yield node
    if depth < max_depth:
        for child in children(node):
            yield from walk(child, depth + 1, max_depth)


def name_of(node):
    try:
        return node.get_name() or ""
    except GLib.Error:
        return ""


def description_of(node):
    try:
        return node.get_description() or ""
    except GLib.Error:
        return ""


def role_of(node):
    try:
        return node.get_role_name() or ""
    except GLib.Error:
        return ""


def find(root, name=None, role=None, description=None, showing=False):
    for node in walk(root):
        if name is not None and name_of(node) != name:
            continue
        if role is not None and role_of(node) != role:
            continue
        if description is not None and description_of(node) != description:
            continue
        if showing and not node.get_state_set().contains(Atspi.StateType.SHOWING):
            continue
        return node
    return None


def find_app(pid):
    desktop = Atspi.get_desktop(0)
    for app in children(desktop):
        try:
            if app.get_process_id() == pid:
                return app
        except GLib.Error:
            continue
    return None


def text_of(node):
    return Atspi.Text.get_text(node, 0, Atspi.Text.get_character_count(node))


def press(node):
    for i in range(Atspi.Action.get_n_actions(node)):
        if Atspi.Action.get_action_name(node, i).lower() in ("press", "click"):
            Atspi.Action.do_action(node, i)
            return
    Atspi.Action.do_action(node, 0)


class Designer:
    def __init__(self, exe, project, folder):
        env = dict(os.environ)
        env.update({
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_ACCESSIBILITY": "1",
            "QT_QPA_PLATFORM": "xcb",
            "HOME": os.path.join(folder, "home"),
            "XDG_DATA_HOME": os.path.join(folder, "data"),
            "XDG_CONFIG_HOME": os.path.join(folder, "config"),
        })
        self.process = subprocess.Popen([exe, project], env=env)
        self.app = wait_for("the designer on the accessibility bus", lambda: self.alive() and find_app(self.process.pid))
        self.terminal = wait_for("the terminal picture", lambda: find(self.app, name="Terminal"))
        self.display = wait_for("its display", lambda: find(self.terminal, name="Display"))

    def alive(self):
        if self.process.poll() is not None:
            raise Failure("the designer ended with status %s" % self.process.returncode)
        return True

    def key(self, name):
        node = find(self.terminal, name=name, role="push button")
        if node is None:
            raise Failure("no key named %r" % name)
        return node

    def press_keys(self, *names):
        for name in names:
            press(self.key(name))

    def menu_item(self, label):
        """An item of the popup menu by its label (without & and shortcut)."""
        def probe():
            for node in walk(self.terminal):
                if role_of(node) == "menu item" and name_of(node).replace("&", "").startswith(label):
                    return node
            return None
        return wait_for("the menu's %s command" % label, probe)

    def lines(self):
        return text_of(self.display).split("\n")

    def wait_line(self, what, predicate):
        return wait_for(what + " on the display", lambda: predicate(self.lines()))

    def top_window(self, predicate, what):
        def probe():
            self.alive()
            for window in children(self.app):
                if predicate(window):
                    return window
            return None
        return wait_for(what, probe)


INSIDE = "--inside"


def outside(exe, project):
    """Runs the test in a bus, a display, a runtime folder and a home of its own."""
    folder = tempfile.mkdtemp(prefix="kestrin-atspi-session-")
    try:
        runtime = os.path.join(folder, "runtime")
        home = os.path.join(folder, "home")
        os.mkdir(runtime, 0o700)
        os.mkdir(home)
        env = dict(os.environ, XDG_RUNTIME_DIR=runtime, HOME=home)
        for inherited in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY"):
            env.pop(inherited, None)
        return subprocess.call(["dbus-run-session", "--", "xvfb-run", "-a", "-s", "-screen 0 1280x1024x24",
                                sys.executable, os.path.abspath(__file__), INSIDE, exe, project], env=env)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def check_own_session():
    """The runtime folder and the accessibility bus are this test's own."""
    runtime = os.environ.get("XDG_RUNTIME_DIR", "")
    if "kestrin-atspi-session-" not in runtime:
        raise Failure("XDG_RUNTIME_DIR is not the test's own: %r" % runtime)
    if "kestrin-atspi-session-" not in os.environ.get("HOME", ""):
        raise Failure("HOME is not the test's own: %r" % os.environ.get("HOME"))
    reply = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                            "org.a11y.Bus.GetAddress"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    address = reply.stdout.strip()
    print("accessibility bus:", address.splitlines()[-1].strip() if address else "?")
    if reply.returncode != 0:
        raise Failure("no accessibility bus in the test's session: %s" % address)
    if "path=" in address and "path=" + runtime not in address:
        raise Failure("the accessibility bus is outside the test's runtime folder: %s" % address)


def main():
    if sys.argv[1] != INSIDE:
        return outside(sys.argv[1], sys.argv[2])
    exe, project = sys.argv[2], sys.argv[3]
    try:
        check_own_session()
    except Failure as failure:
        print("FAILED:", failure, file=sys.stderr)
        return 1
    folder = tempfile.mkdtemp(prefix="kestrin-atspi-")
    # A copy of its own: the designer keeps its settings beside it and
    # touches nothing of the build or the user.
    copy = os.path.join(folder, "kestrin")
    shutil.copy2(exe, copy)
    opened = os.path.join(folder, "warehouse.KPR")
    shutil.copy2(project, opened)

    changes = []

    def on_text_changed(event):
        if name_of(event.source) == "Display":
            changes.append((event.type, event.any_data))

    listener = Atspi.EventListener.new(on_text_changed)
    listener.register("object:text-changed")
    carets = []

    def on_caret_moved(event):
        if name_of(event.source) == "Display":
            carets.append(event.detail1)

    caret_listener = Atspi.EventListener.new(on_caret_moved)
    caret_listener.register("object:text-caret-moved")

    designer = None
    try:
        designer = Designer(copy, opened, folder)
        # The designer's window is a frame, as a desktop program's is.
        frames = [w for w in children(designer.app) if role_of(w) == "frame"]
        if not frames:
            raise Failure("the designer's window is not a frame: %s" % [role_of(w) for w in children(designer.app)])
        print("keys:", sorted(name_of(k) for k in children(designer.terminal) if role_of(k) == "push button"))
        keys = [k for k in children(designer.terminal) if role_of(k) == "push button"]
        if len(keys) != 23:
            raise Failure("the picture has %d key buttons, not 23" % len(keys))
        for name in ("Enter", "ESC", "2 ABC", "BS", "Power"):
            designer.key(name)

        # The terminal's main menu, with the project named on the command line.
        lines = designer.wait_line("the main menu", lambda l: "Collect data" in l[0] and l)
        print("main menu:", lines)

        # 1.Collect data starts the application: the sample's menu, then its
        # first form.
        designer.press_keys("Enter")
        lines = designer.wait_line("the application's menu", lambda l: any("Receive goods" in x for x in l) and l)
        print("application menu:", lines)
        # The highlight moves: no text changes, but the caret goes to the
        # chosen line, which a screen reader then reads.
        del carets[:]
        designer.press_keys("Down arrow")
        wait_for("the caret to follow the highlight", lambda: carets)
        print("caret moved to:", carets[-1])
        designer.press_keys("Up arrow")
        designer.press_keys("Enter")
        lines = designer.wait_line("form 1", lambda l: any("Qty:" in x for x in l) and l)
        print("form 1:", lines)
        wait_for("text-changed events from the display", lambda: changes)

        # Typing through the keys: 4 and 2 show after the prompt.
        designer.press_keys("4 GHI", "2 ABC")
        designer.wait_line("the typed quantity", lambda l: any(x.startswith("Qty:42") for x in l))

        # The popup menu, under the picture: the Power key shows it, and its
        # Edit command runs from the tree.
        menu = wait_for("the popup menu", lambda: find(designer.terminal, role="popup menu"))
        commands = [name_of(n) for n in children(menu) if role_of(n) == "menu item"]
        print("menu commands:", commands)
        for command in ("New", "Open", "Save", "Edit", "Preferences", "Download Application", "Receive Data",
                        "View Data", "About", "Exit"):
            designer.menu_item(command)
        designer.press_keys("Power")
        wait_for("the menu to show", lambda: menu.get_state_set().contains(Atspi.StateType.SHOWING))
        press(designer.menu_item("Edit"))

        # The Edit sheet: line 2 of form 1 by its controls' names.
        sheet = designer.top_window(lambda w: find(w, name="Line 2 prompt") is not None, "the Edit sheet")
        prompt = find(sheet, name="Line 2 prompt")
        maximum = find(sheet, name="Line 2 maximum length")
        if maximum is None or find(sheet, name="Line 2 minimum length") is None:
            raise Failure("the Form page's length edits of line 2 are not named")
        if find(sheet, role="combo box", description="Line 2 data type") is None:
            raise Failure("line 2's data type list does not say what it is")
        Atspi.EditableText.set_text_contents(prompt, "COUNT:")
        Atspi.EditableText.set_text_contents(maximum, "3")
        wait_for("the prompt typed", lambda: text_of(prompt) == "COUNT:")

        # Another page by its tab, and a dialog of that page by its button:
        # the Settings page's Security dialog names its password box.
        press(wait_for("the Settings page's tab", lambda: find(sheet, name="Settings", role="page tab")))
        press(wait_for("the Security button", lambda: find(sheet, name="Security ...", role="push button")))
        security = designer.top_window(lambda w: find(w, name="Password (10 digits)") is not None,
                                       "the Security dialog")
        press(find(security, name="Cancel", role="push button"))
        wait_for("the Security dialog to close",
                 lambda: find(designer.app, name="Password (10 digits)") is None)
        press(find(sheet, name="OK", role="push button"))
        wait_for("the Edit sheet to close", lambda: find(designer.app, name="Line 2 prompt") is None)

        # The sheet's OK put the simulator on its main menu; the form shows
        # the new prompt and takes 3 digits at most.
        designer.wait_line("the main menu again", lambda l: "Collect data" in l[0])
        designer.press_keys("Enter")
        designer.wait_line("the application's menu", lambda l: any("Receive goods" in x for x in l))
        designer.press_keys("Enter")
        lines = designer.wait_line("the changed prompt", lambda l: any(x.startswith("COUNT:") for x in l) and l)
        print("changed form:", lines)

        # Exit from the menu: the changed project asks first; No discards.
        press(designer.menu_item("Exit"))
        question = designer.top_window(lambda w: find(w, name="No", role="push button") is not None,
                                       "the question \"Save current program ?\"")
        press(find(question, name="No", role="push button"))
        status = designer.process.wait(timeout=TIMEOUT)
        if status != 0:
            raise Failure("the designer ended with status %d" % status)
        print("passed")
        return 0
    except Failure as failure:
        print("FAILED:", failure, file=sys.stderr)
        if designer is not None and designer.process.poll() is None:
            print("display:", designer.lines(), file=sys.stderr)
        return 1
    finally:
        listener.deregister("object:text-changed")
        caret_listener.deregister("object:text-caret-moved")
        if designer is not None and designer.process.poll() is None:
            designer.process.kill()
            designer.process.wait()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
