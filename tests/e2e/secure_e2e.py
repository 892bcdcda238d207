"""The terminal over HTTPS, through the school's proxy: its backend is a host name that only the
proxy can resolve, served with a certificate of an authority the system trusts. Pairing, a scan,
a cash sale and a card sale go through; the proxy's log shows the connections as CONNECTs to
the backend's name (which resolves nowhere else).

secure_e2e.py NELVO_POS NELVO_DEVSERVER PORT HOST SCRATCH_FOLDER PROXY_LOG (the terminal's
default backend is https://HOST:PORT; the backend's certificate is SCRATCH/certs/server.pem)
"""
import os
import sys

from dev_backend import DevBackend, proxy_tunnels, report_files, wait_for
from terminal import Terminal

POS, DEVSERVER, PORT_TEXT, HOST, SCRATCH, PROXY_LOG = sys.argv[1:7]
PORT = int(PORT_TEXT)
CERTS = os.path.join(SCRATCH, "certs")
BACKEND = DevBackend(DEVSERVER, PORT, SCRATCH,
                     tls=(os.path.join(CERTS, "server.pem"), os.path.join(CERTS, "server.key")))


def tunnels():
    return proxy_tunnels(PROXY_LOG, HOST, PORT)


def main():
    BACKEND.start()
    card_sales = BACKEND.card_sales()  # the demo's own purchases of today
    terminal = Terminal(POS, SCRATCH)
    try:
        wait_for("the setup code field to take the keys",
                 lambda: terminal.has_focus("Kurulum kodu"))
        terminal.type("123456")
        wait_for("the sales screen", lambda: terminal.shows("Nakit"), 30)
        wait_for("online", lambda: terminal.shows("Çevrimiçi"))

        # A scan, then cash.
        wait_for("the scan field to take the keys", lambda: terminal.has_focus("Barkod okuyucu"))
        terminal.type("8690000000011")
        wait_for("Çay in the cart", lambda: terminal.shows("1 ürün"))
        terminal.press("Nakit")
        terminal.press("Nakit onayla")
        wait_for("the cash sale", lambda: len(BACKEND.cash_sales()) == 1)
        wait_for("the empty cart", lambda: terminal.shows("Henüz ürün yok"))

        # A scan, then Ayşe's card.
        terminal.type("8690000000073")
        wait_for("Ayran in the cart", lambda: terminal.shows("1 ürün"))
        terminal.press("Kart")
        wait_for("the card reader's field to take the keys",
                 lambda: terminal.has_focus("Kart okuyucu"))
        terminal.type("04A1B2C3")
        wait_for("the card sale", lambda: BACKEND.card_sales() == card_sales + 1)
        wait_for("the sale shown", lambda: terminal.shows("Satış Başarılı"))
        terminal.press("Tamam")
        wait_for("the empty cart again", lambda: terminal.shows("Henüz ürün yok"))

        # Every request went through the proxy: it holds tunnels to the name it alone knows.
        wait_for("the proxy's log", lambda: tunnels() >= 4)
        print("secure e2e: paired, scanned, sold for cash and by card over HTTPS; "
              "%d tunnels through the proxy" % tunnels())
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
        report_files(SCRATCH, ("terminal.log", "backend.log", "proxy/cache.log",
                               "proxy/access.log"))
        raise
