"""The terminal as a real process on the virtual display, driven as a user drives it: keys go to
the window as the scanner and the card reader type them; controls are found and pressed through
the accessibility tree."""
import os
import subprocess

import pyatspi

from dev_backend import wait_for, xdotool


class Terminal:
    def __init__(self, pos, scratch):
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
        self.log = open(os.path.join(scratch, "terminal.log"), "w")
        self.proc = subprocess.Popen([pos], env=env, stdout=self.log, stderr=subprocess.STDOUT)
        window = wait_for("the window", lambda: self._window())
        self.window = window.split()[0]
        self.app = wait_for("the terminal on the accessibility bus", self._app)

    def _window(self):
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid",
                                str(self.proc.pid)], capture_output=True, text=True)
        return found.stdout.strip()

    def _app(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            try:
                if app is not None and app.get_process_id() == self.proc.pid:
                    return app
            except Exception:
                pass
        return None

    def type(self, text):
        xdotool("windowfocus", "--sync", self.window)
        xdotool("type", "--delay", "15", text)
        xdotool("key", "Return")

    def nodes(self):
        found = []
        stack = [self.app]
        while stack:
            node = stack.pop()
            try:
                found.append(node)
                stack.extend(node.getChildAtIndex(i) for i in range(node.childCount))
            except Exception:
                continue
        return [n for n in found if n is not None]

    def find(self, name, role=None):
        """The shown node of that name (and role); hidden controls stay in the tree."""
        for node in self.nodes():
            try:
                if (node.name == name and (role is None or node.getRole() == role)
                        and node.getState().contains(pyatspi.STATE_VISIBLE)):
                    return node
            except Exception:
                continue
        return None

    def shows(self, name):
        return self.find(name) is not None

    def shows_start(self, start):
        """Whether a shown node's name begins with that text (a figure and its amount)."""
        for node in self.nodes():
            try:
                if (node.name and node.name.startswith(start)
                        and node.getState().contains(pyatspi.STATE_VISIBLE)):
                    return True
            except Exception:
                continue
        return False

    def has_focus(self, name):
        """Whether the control of that name has the keyboard focus (a label may share it)."""
        for node in self.nodes():
            try:
                if node.name == name and node.getState().contains(pyatspi.STATE_FOCUSED):
                    return True
            except Exception:
                continue
        return False

    def press(self, name):
        """Taps the button: found through the accessibility tree, clicked where it is drawn."""
        button = wait_for("the button " + name,
                          lambda: self.find(name, pyatspi.ROLE_PUSH_BUTTON))
        component = button.queryComponent()

        seen = []

        def settled():
            # Dialogs scale in: wait until two readings in a row find the button in one place.
            box = component.getExtents(pyatspi.DESKTOP_COORDS)
            now = (box.x, box.y, box.width, box.height)
            same = seen and seen[-1] == now
            seen.append(now)
            return box if same and box.width > 0 else None

        box = wait_for("the button %s to settle" % name, settled)
        xdotool("mousemove", "--sync", str(box.x + box.width // 2), str(box.y + box.height // 2))
        xdotool("click", "1")

    def describe(self):
        lines = []
        for node in self.nodes():
            try:
                lines.append("%s: %s" % (node.getRoleName(), node.name))
            except Exception:
                pass
        return "\n".join(lines)

    def close(self):
        self.proc.terminate()
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
