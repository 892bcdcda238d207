"""The Windows package on Wine: installed from its MSI, started, paired, selling cash online, by
card and offline, closed, started again, and removed. Keys are typed into the window with xdotool as the
scanner types them; buttons are found in screenshots by their colours (Wine exposes no
accessibility tree here). The backend's database must hold each sale once.

The backend is served over HTTPS under a name that only the school's proxy (squid on
PROXY_PORT) resolves: the terminal reaches it through the proxy set in Windows' Internet
settings, and trusts its certificate through the authority put into the machine's root store,
so that Schannel in the deploy folder is proven with every sale.

windows_app.py MSI NELVO_DEVSERVER PORT SCRATCH PROBE NEWER_MSI NEWER_VERSION HOST PROXY_PORT
TRUST_ROOT (the package's backend is https://HOST:PORT; PROBE is window_probe.exe; NEWER_MSI the
same program as a newer build; TRUST_ROOT is trust_root.exe; the certificates are in
SCRATCH/certs, the proxy's log is SCRATCH/proxy/access.log)
"""
import json
import os
import shutil
import struct
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "bench"))
from dev_backend import DevBackend, proxy_tunnels, wait_for, xdotool  # noqa: E402
import start_time  # noqa: E402

(MSI, DEVSERVER, PORT_TEXT, SCRATCH, PROBE, NEWER_MSI, NEWER_VERSION, HOST, PROXY_PORT,
 TRUST_ROOT) = sys.argv[1:11]
PORT = int(PORT_TEXT)
CERTS = os.path.join(SCRATCH, "certs")
BACKEND = DevBackend(DEVSERVER, PORT, SCRATCH,
                     tls=(os.path.join(CERTS, "server.pem"), os.path.join(CERTS, "server.key")))
PROXY_LOG = os.path.join(SCRATCH, "proxy", "access.log")
PREFIX = os.path.join(SCRATCH, "wine")
ENV = dict(os.environ, WINEPREFIX=PREFIX, WINEDEBUG="-all",
           # Wine's shader compiler cannot take Qt Quick's Direct3D shaders, and with the
           # threaded render loop a program does not end under Wine.
           QSG_RHI_BACKEND="opengl", QSG_RENDER_LOOP="basic")
CASH = "#FFB74D"  # the "Nakit" button, enabled
CARD = "#8EDBA8"  # the "Kart" button, enabled
QUEUE_EDGE = "#B26A00"  # the edge of the queue pill in the top bar
CART = "#0F4D39"  # the cart panel's top
RETRY = "#0F6B4C"  # the start-up problem page's "Tekrar dene"
CONVERT = "/usr/bin/convert"


def run(*args, **kwargs):
    return subprocess.run(list(args), env=ENV, capture_output=True, text=True, **kwargs)


def wine(*args, **kwargs):
    return run("wine", *args, **kwargs)


def install_dir():
    return os.path.join(PREFIX, "drive_c", "Program Files", "Nelvo POS")


def installed_versions():
    """The versions of the Nelvo POS products Windows Installer has registered."""
    found = wine("reg", "query", r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall",
                 "/s", "/reg:64").stdout
    versions = []
    for entry in found.split("\r\n\r\n" if "\r\n" in found else "\n\n"):
        if "Nelvo POS" in entry:
            versions += [line.split()[-1] for line in entry.splitlines()
                         if line.strip().startswith("DisplayVersion")]
    return versions


def shortcut():
    """Whether the Start-menu shortcut is there. Windows puts a per-machine package's shortcut in
    the menu of all users; Wine's installer puts it in the installing user's."""
    drive = os.path.join(PREFIX, "drive_c")
    menus = [os.path.join(drive, "ProgramData", "Microsoft", "Windows", "Start Menu")]
    users = os.path.join(drive, "users")
    menus += [os.path.join(users, user, "AppData", "Roaming", "Microsoft", "Windows",
                           "Start Menu") for user in os.listdir(users)]
    return any(os.path.isfile(os.path.join(menu, "Programs", "Nelvo POS", "Nelvo POS.lnk"))
               for menu in menus)


def folder_bytes(folder):
    """Every file under `folder`, by its relative path, with its bytes."""
    found = {}
    for top, _, files in os.walk(folder):
        for name in files:
            path = os.path.join(top, name)
            with open(path, "rb") as f:
                found[os.path.relpath(path, folder)] = f.read()
    return found


def data_dir():
    users = os.path.join(PREFIX, "drive_c", "users")
    for user in os.listdir(users):
        folder = os.path.join(users, user, "AppData", "Local", "Nelvo POS")
        if os.path.isdir(folder):
            return folder
    return None


class Terminal:
    """nelvo_pos.exe as installed, started by Wine."""

    def __init__(self, log_name):
        self.log = open(os.path.join(SCRATCH, log_name), "w")
        # Watches from before the start how the window is when it first becomes visible.
        watcher = watch_for_window()
        self.started = time.monotonic()
        self.proc = subprocess.Popen(["wine", os.path.join(install_dir(), "nelvo_pos.exe")],
                                     cwd=install_dir(), env=ENV, stdout=self.log,
                                     stderr=subprocess.STDOUT)
        try:
            self.first_seen = probe_fields(watcher.communicate(timeout=60)[0])
        except subprocess.TimeoutExpired:
            watcher.kill()
            raise AssertionError("the window was never shown")
        self.window = wait_for("the window", self._window)
        self.shown_after = time.monotonic() - self.started
        geometry = dict(line.split("=") for line in
                        xdotool("getwindowgeometry", "--shell", self.window).split())
        self.x, self.y = int(geometry["X"]), int(geometry["Y"])
        self.width, self.height = int(geometry["WIDTH"]), int(geometry["HEIGHT"])

    def _window(self):
        return next(iter(visible_windows()), None)

    def shot(self, name="shot.png"):
        path = os.path.join(SCRATCH, name)
        subprocess.run(["import", "-window", "root", "-crop",
                        "%dx%d+%d+%d" % (self.width, self.height, self.x, self.y), path],
                       check=True, capture_output=True)
        return path

    def colours(self):
        out = subprocess.run([CONVERT, self.shot(), "-format", "%k", "info:"], check=True,
                             capture_output=True, text=True).stdout
        return int(out.strip())

    def area_of(self, colour):
        """The box (x, y, w, h) of the window's pixels of that colour, or None."""
        return colour_box(self.shot(), colour)

    def settle(self):
        """Waits until a screenshot is the same as one of the two before it: the window has drawn
        what the last input changed and nothing moves (a sheet scaling in, a banner fading).
        A text field's caret blinks at about the pace of the screenshots, so the window may
        alternate between two pictures while it stands still."""
        seen = []

        def still():
            with open(self.shot(), "rb") as f:
                now = f.read()
            same = now in seen[-2:]
            seen.append(now)
            return same

        wait_for("the window to stand still", still, 30)

    def click(self, x, y):
        xdotool("windowfocus", "--sync", self.window)
        xdotool("mousemove", "--sync", str(self.x + x), str(self.y + y))
        xdotool("click", "1")

    def type(self, text):
        xdotool("windowfocus", "--sync", self.window)
        xdotool("type", "--delay", "30", text)
        xdotool("key", "Return")

    def key(self, name):
        xdotool("windowfocus", "--sync", self.window)
        xdotool("key", name)

    def sell_by_card(self, card):
        box = wait_for("the card button", lambda: self.area_of(CARD))
        self.click(box[0] + box[2] // 2, box[1] + box[3] // 2)
        # The sheet is open once it dims the screen; its reader field has the keys from then on
        # (the sheet never stands still while it waits: its reader ring pulses).
        wait_for("the card sheet", lambda: self.area_of(CARD) is None, 10)
        self.type(card)

    def sell_cash(self):
        box = wait_for("the cash button", lambda: self.area_of(CASH))
        self.click(box[0] + box[2] // 2, box[1] + box[3] // 2)
        # The confirmation is centred in the window: its confirm button sits right of centre,
        # in the card's lower part.
        # Under a loaded machine (CI builds beside it) Wine may take a while to draw it.
        wait_for("the confirmation", lambda: self.area_of(CASH) is None, 30)
        self.settle()  # the card scales in; a tap lands where it rests
        self.click(self.width // 2 + 90, self.height // 2 + 82)

    def close(self):
        wine("taskkill", "/im", "nelvo_pos.exe")
        return self.proc.wait(timeout=30)

    def kill(self):
        """Ended as the task manager ends a program: no chance to clean up."""
        done = wine("taskkill", "/f", "/im", "nelvo_pos.exe")
        check(done.returncode == 0, "taskkill /f: " + done.stdout + done.stderr)
        self.proc.wait(timeout=30)


def start_bench(runs, minimal):
    """scripts/bench: the paired terminal's start against a minimal Qt Quick program beside it
    (the same DLLs), both under Wine."""
    shutil.copy(minimal, install_dir())

    def start(name, ends_itself):
        def run():
            proc, steps = start_time.timed_start(["wine", os.path.join(install_dir(), name)],
                                                 ENV, cwd=install_dir())
            if not ends_itself:
                wine("taskkill", "/im", name)
            proc.wait(timeout=60)
            return steps
        return run

    start_time.compare(runs, start("nelvo_pos.exe", False),
                       start(os.path.basename(minimal), True))


def check_scaled(seen, dpi):
    """The window's outer rectangle and minimum tracking size at that DPI: (10, 10) 1366 x 768
    and 1024 x 640 logical pixels, times the scale, each truncated."""
    scale = dpi / 96
    want = {"dpi": dpi, "x": int(10 * scale), "y": int(10 * scale), "width": int(1366 * scale),
            "height": int(768 * scale), "min_width": int(1024 * scale),
            "min_height": int(640 * scale)}
    got = {key: int(seen[key]) for key in want}
    check(got == want, "at %d DPI the window is %s, not %s" % (dpi, got, want))
    print("at %d DPI: (%d, %d) %d x %d, at least %d x %d" % tuple(
        got[k] for k in ("dpi", "x", "y", "width", "height", "min_width", "min_height")))


def colour_box(picture, colour):
    """The box (x, y, w, h) of the picture's pixels of that colour, or None when there is no
    more than a sliver of them."""
    out = subprocess.run([CONVERT, picture, "+repage", "-alpha", "off", "-fill", "black",
                          "-fuzz", "2%", "+opaque", colour, "-format", "%@", "info:"],
                         check=True, capture_output=True, text=True).stdout.strip()
    size, _, place = out.partition("+")
    w, h = (int(v) for v in size.split("x"))
    x, y = (int(v) for v in place.split("+"))
    return (x, y, w, h) if w > 20 and h > 20 else None


def restart_wine():
    """Every Windows process ended, as when the PC restarts."""
    subprocess.run(["wineserver", "-k"], env=ENV, capture_output=True)
    subprocess.run(["wineserver", "-w"], env=ENV, capture_output=True)


def set_dpi(dpi):
    """The display's scale as the prefix keeps it; Wine reads it when it starts."""
    restart_wine()
    done = wine("reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t",
                "REG_DWORD", "/d", str(dpi), "/f")
    check(done.returncode == 0, "reg add LogPixels: " + done.stderr)


def visible_windows():
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Nelvo POS$"],
                           capture_output=True, text=True)
    return found.stdout.split()


def second_copy_gets_the_page(terminal):
    """A second nelvo_pos.exe beside the running one shows why it did not open and ends when
    told; the running one sells on."""
    log = open(os.path.join(SCRATCH, "terminal-second.log"), "w")
    second = subprocess.Popen(["wine", os.path.join(install_dir(), "nelvo_pos.exe")],
                              cwd=install_dir(), env=ENV, stdout=log, stderr=subprocess.STDOUT)
    page = wait_for("the second copy's window", lambda: next(
        (w for w in visible_windows() if w != terminal.window), None), 60)
    shot = os.path.join(SCRATCH, "second.png")

    def shows_the_page():
        # The page's "Tekrar dene" in the brand's colour, and no cart: not a till.
        subprocess.run(["import", "-window", page, shot], check=True, capture_output=True)
        retry = colour_box(shot, RETRY)
        return retry is not None and retry[2] > 40 and colour_box(shot, CART) is None

    wait_for("the page's \"Tekrar dene\"", shows_the_page, 30)
    xdotool("windowfocus", "--sync", page)
    xdotool("key", "alt+F4")
    # The page closed ends the program with 1: it never became a till.
    check(second.wait(timeout=30) == 1, "the second copy did not end as the page does")
    check(visible_windows() == [terminal.window], "the second copy's window stayed")


def use_school_network():
    """The test's authority in the machine's trusted roots, and the proxy in the Internet
    settings as Windows keeps them: the values a user sets, and the connection's settings that
    WinHTTP reads (version 0x46, flags: direct and proxy, the server, no bypass list)."""
    der = "Z:" + os.path.join(CERTS, "ca.der").replace("/", "\\")
    done = wine(TRUST_ROOT, der)
    check(done.returncode == 0, "trust_root: " + done.stdout + done.stderr)
    server = ("127.0.0.1:%s" % PROXY_PORT).encode()
    blob = (struct.pack("<III", 0x46, 0, 3) + struct.pack("<I", len(server)) + server
            + struct.pack("<I", 0) + struct.pack("<I", 0) + bytes(32))
    key = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Internet Settings"
    for args in (("/v", "ProxyEnable", "/t", "REG_DWORD", "/d", "1"),
                 ("/v", "ProxyServer", "/t", "REG_SZ", "/d", server.decode())):
        done = wine("reg", "add", key, *args, "/f")
        check(done.returncode == 0, "reg add: " + done.stderr)
    done = wine("reg", "add", key + r"\Connections", "/v", "DefaultConnectionSettings", "/t",
                "REG_BINARY", "/d", blob.hex(), "/f")
    check(done.returncode == 0, "reg add: " + done.stderr)


def tunnels():
    return proxy_tunnels(PROXY_LOG, HOST, PORT)


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def probe_fields(line):
    """window_probe's report as a dict of texts."""
    return dict(field.split("=") for field in line.split())


def watch_for_window():
    """window_probe watching, from now on, for the window to become visible."""
    watcher = subprocess.Popen(["wine", PROBE, "first"], env=ENV, stdout=subprocess.PIPE,
                               text=True)
    check(watcher.stdout.readline().strip() == "watching", "the window probe did not start")
    return watcher


def probe_now():
    done = wine(PROBE, "now", timeout=60)
    check(done.returncode == 0, "window_probe: no window")
    return probe_fields(done.stdout)


def main():
    wine("wineboot", "-i", timeout=300)
    # A hardened PC, or an edition without the usage-data client, has no SQMClient key (nor
    # has a fresh prefix): the terminal pairs under an identifier of its own.
    absent = wine("reg", "query", r"HKLM\SOFTWARE\Microsoft\SQMClient", "/reg:64")
    check(absent.returncode != 0, "the prefix has an SQMClient key")
    use_school_network()
    done = wine("msiexec", "/i", MSI, "/qn", timeout=300)
    check(done.returncode == 0, "msiexec /i: %d %s" % (done.returncode, done.stderr))
    check(os.path.isfile(os.path.join(install_dir(), "nelvo_pos.exe")), "nothing installed")
    check(shortcut(), "no Start-menu shortcut")
    check(len(installed_versions()) == 1, "registered: %s" % installed_versions())

    BACKEND.start()
    terminal = Terminal("terminal-1.log")
    print("window shown %.1f s after the start, at %d,%d, %dx%d"
          % (terminal.shown_after, terminal.x, terminal.y, terminal.width, terminal.height))
    check(terminal.width >= 1024 and terminal.height >= 640, "window smaller than its minimum")
    check(terminal.x <= 40 and terminal.y <= 40, "window not at the top left")
    # Drawn, not an empty window: the setup screen has its logo, texts and gradient.
    wait_for("the first frame", lambda: terminal.colours() > 50, 30)
    # Never a layered window, not even before its first frame: a layered window that misses its
    # first frame stays invisible. The outer rectangle is the first rectangle at 96 DPI.
    drawn = probe_now()
    print("window when first visible: %s; once drawn: %s" % (terminal.first_seen, drawn))
    for when, seen in (("first visible", terminal.first_seen), ("drawn", drawn)):
        check(seen["layered"] == "0", "a layered window when " + when)
    check(drawn["cloaked"] in ("0", "unknown"), "still cloaked once drawn")
    check_scaled(drawn, 96)

    # Pairing with the setup code, typed; the token goes to the credential store only.
    terminal.settle()
    terminal.type("123456")
    wait_for("the sales screen", lambda: terminal.area_of(CART), 30)
    settings = os.path.join(data_dir(), "settings.ini")
    devices = BACKEND.count("devices")
    check(devices == 1, "%d devices paired" % devices)
    with open(settings, encoding="utf-8", errors="replace") as f:
        stored = f.read()
    check("token" not in stored.lower(), "a token in settings.ini:\n" + stored)
    check("device_uuid1=" in stored, "no identifier of its own kept:\n" + stored)
    cart_width = terminal.area_of(CART)[2]
    credentials = wine("reg", "query", r"HKCU\Software\Wine\Credential Manager", "/s")
    check("Generic: access_token" in credentials.stdout and "Password" in credentials.stdout,
          "no token in the credential store: " + credentials.stdout)

    # A scan, and cash online: one sale.
    before = BACKEND.cash_sales()
    terminal.type("8690000000011")
    terminal.sell_cash()
    wait_for("the online sale", lambda: len(BACKEND.cash_sales()) == len(before) + 1)
    if os.environ.get("NELVO_START_BENCH"):
        check(terminal.close() == 0, "the terminal did not end with exit code 0")
        start_bench(int(os.environ["NELVO_START_BENCH"]), os.environ["NELVO_MINIMAL_QUICK"])
        return

    # A scan, and Ayşe's card: charged once; the sheet closed, the scanner's field has the keys.
    card_sales = BACKEND.card_sales()
    terminal.type("8690000000073")
    terminal.sell_by_card("04A1B2C3")
    wait_for("the card sale", lambda: BACKEND.card_sales() == card_sales + 1, 30)
    terminal.settle()  # "Satış Başarılı" has faded in
    terminal.key("Escape")
    terminal.settle()  # the sheet has gone, the scanner's field has the keys again

    # Killed outright (as a crash or the task manager ends it): the next start, at once, opens
    # the till and sells; a second copy beside it gets the start-up page, not a till.
    terminal.kill()
    terminal = Terminal("terminal-killed.log")
    wait_for("the sales screen after a kill", lambda: terminal.area_of(CART), 30)
    # Killed again, and Wine's processes end too (as the PC restarts), leaving a lock file that
    # names a process by an id Wine hands out again at once: the till opens all the same.
    terminal.kill()
    restart_wine()
    with open(os.path.join(data_dir(), "nelvo_pos.lock"), "w") as lock:
        lock.write("32\nnelvo_pos\nVM\n")
    terminal = Terminal("terminal-restarted.log")
    wait_for("the sales screen after Wine's restart", lambda: terminal.area_of(CART), 30)
    terminal.type("8690000000011")
    terminal.sell_cash()
    wait_for("a sale after the kill", lambda: len(BACKEND.cash_sales()) == len(before) + 2)
    second_copy_gets_the_page(terminal)

    # The server behind a certificate that nobody vouches for (as an inspecting proxy shows
    # one): Schannel refuses it, nothing goes over it, and the sale is queued. Closed, started
    # again, the server back as itself: sent once.
    terminal.type("8690000000011")
    wait_for("the cash button", lambda: terminal.area_of(CASH))
    BACKEND.stop()
    trusted = BACKEND.tls
    BACKEND.tls = (os.path.join(CERTS, "stranger.pem"), trusted[1])
    BACKEND.start()
    terminal.sell_cash()
    wait_for("the queue pill", lambda: terminal.area_of(QUEUE_EDGE), 60)
    check(len(BACKEND.cash_sales()) == len(before) + 2,
          "a sale went over a certificate the terminal must refuse")
    check(terminal.close() == 0, "the terminal did not end with exit code 0")
    BACKEND.stop()
    BACKEND.tls = trusted
    terminal = Terminal("terminal-2.log")
    BACKEND.start()
    # Each client sale id is recorded once by the backend: two rows are two sales.
    wait_for("the queued sale", lambda: len(BACKEND.cash_sales()) == len(before) + 3, 90)
    check(terminal.close() == 0, "the second start did not end with exit code 0")
    # Nothing is on its way once the program has ended: each sale is there once.
    sales = len(BACKEND.cash_sales())
    check(sales == len(before) + 3, "%d cash sales where %d were sold" % (sales, len(before) + 3))
    # The day's record as Windows kept it through the kills: each sale once, the one that
    # waited in the queue sent by the next start.
    with open(os.path.join(data_dir(), "sales_journal.json"), encoding="utf-8") as f:
        entries = json.load(f)["entries"]
    kinds = sorted((e["kind"], e.get("state", "")) for e in entries)
    check(kinds == [("card", ""), ("cash", "sent"), ("cash", "sent"), ("cash", "sent")],
          "the day's record: %s" % entries)
    BACKEND.stop()
    # Every exchange went over HTTPS through the proxy: the name is known to it alone.
    check(tunnels() >= 4, "%d tunnels to %s:%d in the proxy's log" % (tunnels(), HOST, PORT))
    print("%d tunnels through the proxy" % tunnels())

    # The system's scale as Windows sets it (the prefix's LogPixels, read at its start): the
    # window's rectangle and its minimum follow it, and the content is scaled once.
    BACKEND.start()
    for dpi in (120, 144):
        set_dpi(dpi)
        terminal = Terminal("terminal-%d.log" % dpi)
        wait_for("the sales screen at %d DPI" % dpi, lambda: terminal.area_of(CART), 30)
        check_scaled(probe_now(), dpi)
        width = terminal.area_of(CART)[2]
        check(abs(width - cart_width * dpi / 96) <= 2,
              "the cart is %d pixels wide at %d DPI, %d at 96" % (width, dpi, cart_width))
        print("at %d DPI the cart is %d pixels wide (%d at 96)" % (dpi, width, cart_width))
        check(terminal.close() == 0, "the terminal at %d DPI did not end with 0" % dpi)
    set_dpi(96)
    BACKEND.stop()

    # A newer build replaces the installed one: one product, the newer version, and the user's
    # data as it was.
    check(data_dir() is not None, "no user data folder")
    data_before = folder_bytes(data_dir())
    done = wine("msiexec", "/i", NEWER_MSI, "/qn", timeout=300)
    check(done.returncode == 0, "msiexec /i (newer): %d %s" % (done.returncode, done.stderr))
    versions = installed_versions()
    check(versions == [NEWER_VERSION], "installed after the newer build: %s" % versions)
    check(data_dir() is not None and folder_bytes(data_dir()) == data_before,
          "the upgrade changed the user's data folder")

    # The module missing: the host says so, shows no window and ends with 1.
    module = os.path.join(install_dir(), "data", "app.so")
    shutil.move(module, module + ".away")
    watcher = watch_for_window()
    missing = wine(os.path.join(install_dir(), "nelvo_pos.exe"), cwd=install_dir(), timeout=60)
    watcher.kill()
    shown = watcher.communicate()[0]
    shutil.move(module + ".away", module)
    check(missing.returncode == 1, "without its module: exit code %d" % missing.returncode)
    check("Failed to create view controller." in missing.stdout + missing.stderr,
          "without its module, no message: %r %r" % (missing.stdout, missing.stderr))
    check(not shown, "without its module a window was shown: " + shown)

    # Removed: the program and its shortcut go, the user's data stays as it was.
    data_before = folder_bytes(data_dir())
    done = wine("msiexec", "/x", NEWER_MSI, "/qn", timeout=300)
    check(done.returncode == 0, "msiexec /x: %d" % done.returncode)
    left = folder_bytes(install_dir()) if os.path.isdir(install_dir()) else {}
    check(not left, "program files left: %s" % sorted(left)[:5])
    check(not shortcut(), "the Start-menu shortcut was left")
    check(installed_versions() == [], "still registered: %s" % installed_versions())
    check(data_dir() is not None, "the uninstall removed the user's data folder")
    check(folder_bytes(data_dir()) == data_before, "the uninstall changed the user's data folder")
    print("windows_app: passed")


if __name__ == "__main__":
    try:
        main()
    except Exception:
        # What the screen showed, and what the programs said, for the failure's report.
        shot = os.path.join(SCRATCH, "shot.png")
        keep = os.environ.get("NELVO_WINDOWS_APP_KEEP")
        if keep and os.path.exists(shot):
            shutil.copy(shot, keep)
        for log in ("backend.log", "terminal-1.log", "terminal-killed.log",
                    "terminal-restarted.log",
                    "terminal-second.log", "terminal-2.log", "terminal-120.log",
                    "terminal-144.log"):
            path = os.path.join(SCRATCH, log)
            if os.path.exists(path):
                print("--- " + log)
                print(open(path, errors="replace").read()[-3000:])
        raise
    finally:
        subprocess.run(["wineserver", "-k"], env=ENV, capture_output=True)
        BACKEND.kill()
