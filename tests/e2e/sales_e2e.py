"""A canteen's day on the real terminal: pair, scan, cash online, server down, cash queued,
server back, queue sent (one sale refused: its product left the canteen meanwhile), then the
day-end sheet, the counted cash and the close. Keys go to the window as the scanner types them;
controls are found and pressed through the accessibility tree. The backend's database must hold
each sale once, and the close kept on disk the day as the sheet showed it.

sales_e2e.py NELVO_POS NELVO_DEVSERVER PORT SCRATCH_FOLDER (the terminal's default backend is
http://127.0.0.1:PORT)
"""
import glob
import json
import os
import sqlite3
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

        # While the server was away Ayran left the canteen's list: that queued sale is refused
        # for good (422), the cash stays in the drawer.
        with sqlite3.connect(BACKEND.db) as db:
            db.execute("UPDATE products SET canteen_id = -1 WHERE barcode = '8690000000073'")

        # The server is back: the heartbeat sees it and the queue goes out.
        BACKEND.start()
        wait_for("the queue sent", lambda: len(BACKEND.cash_sales()) == len(before) + 2, 40)
        wait_for("the refused pill", lambda: terminal.shows("Reddedilen: 1"), 40)
        wait_for("the pill gone", lambda: not terminal.shows("Kuyruk: 2")
                 and not terminal.shows("Kuyruk: 1"))
        wait_for("online again", lambda: terminal.shows("Çevrimiçi"))

        # One more sale online: once it has arrived, nothing of the queue is still on its way.
        terminal.type("8690000000011")
        wait_for("Çay in the cart again", lambda: terminal.shows("1 ürün"))
        terminal.press("Nakit")
        terminal.press("Nakit onayla")
        wait_for("the last sale", lambda: len(BACKEND.cash_sales()) >= len(before) + 3)
        wait_for("the empty cart at last", lambda: terminal.shows("Henüz ürün yok"))
        sales = BACKEND.cash_sales()
        assert len(sales) == len(before) + 3, sales
        assert len(set(sales)) == len(sales), "a sale arrived twice: %s" % sales
        print("e2e: %d cash sales arrived, each once" % (len(sales) - len(before)))

        # The day's end: three sales sent, one refused and in the drawer all the same.
        with sqlite3.connect(BACKEND.db) as db:
            taken = db.execute("SELECT SUM(total_kurus) FROM sales WHERE kind = 'cash' AND "
                               "client_sale_id IN (%s)" % ",".join("?" * (len(sales) - len(before))),
                               [s for s in sales if s not in before]).fetchone()[0]
            ayran = db.execute("SELECT price_kurus FROM products "
                               "WHERE barcode = '8690000000073'").fetchone()[0]
        expected = taken + ayran
        shown = "₺{:,.2f}".format(expected / 100).replace(",", " ").replace(".", ",") \
            .replace(" ", ".")
        terminal.press("Gün sonu")
        wait_for("four cash sales", lambda: terminal.shows_start("Nakit satışlar: 4 adet, "))
        assert terminal.shows("Kasada olması gereken nakit: " + shown), terminal.describe()
        assert terminal.shows_start("Sunucuya gönderilen: 3 adet, "), terminal.describe()
        assert terminal.shows_start("Kuyrukta bekleyen: 0 adet, "), terminal.describe()
        assert terminal.shows_start("Sunucunun reddettiği (para kasada): 1 adet, "), \
            terminal.describe()
        wait_for("the counted field to take the keys", lambda: terminal.has_focus("Sayılan nakit"))
        terminal.type("10")  # Enter goes on to the next day's float; only a tap closes the day
        wait_for("the difference", lambda: terminal.shows_start("Sayılan ₺10,00: Eksik ₺"))
        terminal.press("Günü kapat")
        terminal.press("Evet, günü kapat")
        wait_for("the close", lambda: terminal.shows("Gün kapatıldı"))
        data = os.path.join(SCRATCH, "home/.local/share/Nelvo POS")
        days = glob.glob(os.path.join(data, "days", "day-000001-*.json"))
        assert len(days) == 1, os.listdir(data)
        with open(days[0], encoding="utf-8") as f:
            day = json.load(f)
        figures = day["figures"]
        assert (figures["cash_sent"]["count"], figures["cash_queued"]["count"],
                figures["cash_refused"]["count"]) == (3, 0, 1), figures
        assert sum(figures[k]["kurus"] for k in ("cash_sent", "cash_queued", "cash_refused")) \
            == expected, (figures, expected)
        assert day["counted_kurus"] == 1000 and day["difference_kurus"] == 1000 - expected, day
        assert len(day["entries"]) == 4, day["entries"]
        with open(os.path.join(data, "sales_journal.json"), encoding="utf-8") as f:
            journal = json.load(f)
        assert journal["entries"] == [] and journal["after"] == 1, journal
        terminal.press("Tamam")
        wait_for("the sheet closed", lambda: not terminal.shows("Gün kapatıldı"))
        print("e2e: the day closed with %d kuruş expected, 1000 counted" % expected)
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
