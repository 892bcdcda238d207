"""A canteen's day on the real terminal: pair, scan, cash online, server down, cash queued,
server back, queue sent. Keys go to the window as the scanner types them; controls are found
and pressed through the accessibility tree. The backend's database must hold each sale once.

sales_e2e.py NELVO_POS NELVO_DEVSERVER PORT SCRATCH_FOLDER (the terminal's default backend is
http://127.0.0.1:PORT)
"""
import sys

from dev_backend import DevBackend, report_files, wait_for
from terminal import Terminal

POS, DEVSERVER, PORT_TEXT, SCRATCH = sys.argv[1:5]
PORT = int(PORT_TEXT)
BACKEND = DevBackend(DEVSERVER, PORT, SCRATCH)


def main():
    BACKEND.start()
    before = BACKEND.cash_sales()
    terminal = Terminal(POS, SCRATCH)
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
        report_files(SCRATCH, ("terminal.log", "backend.log",
                               "home/.local/share/Nelvo POS/settings.ini"))
        raise
