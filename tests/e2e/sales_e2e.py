"""A canteen's day on the real terminal: pair, scan, cash online, server down, cash queued,
server back, queue sent. Keys go to the window as the scanner types them; controls are found
and pressed through the accessibility tree. The backend's database must hold each sale once.

sales_e2e.py NELVO_POS NELVO_DEVSERVER PORT SCRATCH_FOLDER (the terminal's default backend is
http://127.0.0.1:PORT)
"""
import os
import subprocess
import sys
import time

import pyatspi

from dev_backend import DevBackend, wait_for, xdotool

POS, DEVSERVER, PORT_TEXT, SCRATCH = sys.argv[1:5]
PORT = int(PORT_TEXT)
BACKEND = DevBackend(DEVSERVER, PORT, SCRATCH)


class Terminal:
    def __init__(self):
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
        self.log = open(os.path.join(SCRATCH, "terminal.log"), "w")
        self.proc = subprocess.Popen([POS], env=env, stdout=self.log, stderr=subprocess.STDOUT)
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


def main():
    BACKEND.start()
    before = BACKEND.cash_sales()
    terminal = Terminal()
    try:
        # Pairing with the setup code, typed.
        wait_for("the setup code field to take the keys",
                 lambda: terminal.has_focus("Kurulum kodu"))
        terminal.type("123456")
        wait_for("the sales screen", lambda: terminal.shows("Nakit"), 30)

        # A scan, and cash online.
        wait_for("the scan field to take the keys", lambda: terminal.has_focus("Barkod okuyucu"))
        terminal.type("8690000000011")
        wait_for("Çay in the cart", lambda: terminal.shows("1 ürün"))
        terminal.press("Nakit")
        terminal.press("Nakit onayla")
        wait_for("the sale", lambda: len(BACKEND.cash_sales()) == len(before) + 1)
        wait_for("the empty cart", lambda: terminal.shows("Henüz ürün yok"))

        # The server goes away: the sale is queued and the terminal turns offline. (A tile, not a
        # scan: a look-up that cannot reach the server turns the terminal offline by itself.)
        BACKEND.stop()
        terminal.press("Simit")
        wait_for("Simit in the cart", lambda: terminal.shows("1 ürün"))
        terminal.press("Nakit")
        terminal.press("Nakit onayla")
        wait_for("the queue pill", lambda: terminal.shows("Kuyruk: 1"))
        wait_for("the offline state", lambda: terminal.shows("Çevrimdışı"))

        # Offline now: the question offers the local queue.
        terminal.type("8690000000073")
        wait_for("Ayran in the cart", lambda: terminal.shows("1 ürün"))
        terminal.press("Nakit")
        terminal.press("Offline kaydet")
        wait_for("two queued", lambda: terminal.shows("Kuyruk: 2"))

        # The server is back: the heartbeat sees it and the queue goes out.
        BACKEND.start()
        wait_for("the queue sent", lambda: len(BACKEND.cash_sales()) == len(before) + 3, 40)
        wait_for("the pill gone", lambda: not terminal.shows("Kuyruk: 2")
                 and not terminal.shows("Kuyruk: 1"))
        wait_for("online again", lambda: terminal.shows("Çevrimiçi"))

        # One more sale online: once it has arrived, nothing of the queue is still on its way.
        terminal.type("8690000000011")
        wait_for("Çay in the cart again", lambda: terminal.shows("1 ürün"))
        terminal.press("Nakit")
        terminal.press("Nakit onayla")
        wait_for("the last sale", lambda: len(BACKEND.cash_sales()) >= len(before) + 4)
        wait_for("the empty cart at last", lambda: terminal.shows("Henüz ürün yok"))
        sales = BACKEND.cash_sales()
        assert len(sales) == len(before) + 4, sales
        assert len(set(sales)) == len(sales), "a sale arrived twice: %s" % sales
        print("e2e: %d cash sales arrived, each once" % (len(sales) - len(before)))
    except Exception:
        sys.stderr.write("---- accessibility tree\n" + terminal.describe() + "\n")
        raise
    finally:
        terminal.close()
        BACKEND.stop()


if __name__ == "__main__":
    try:
        main()
    except Exception:
        for name in ("terminal.log", "backend.log", "home/.local/share/Nelvo POS/settings.ini"):
            path = os.path.join(SCRATCH, name)
            if os.path.exists(path):
                sys.stderr.write("---- %s\n%s\n" % (name, open(path).read()[-4000:]))
        raise
