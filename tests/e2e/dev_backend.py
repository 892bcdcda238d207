"""What the end-to-end tests share: the development backend as a process on loopback, with a
look into its database, and waiting for a condition."""
import os
import socket
import sqlite3
import subprocess
import sys
import time


def wait_for(what, probe, timeout=60.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = probe()
        if value:
            return value
        time.sleep(0.2)
    raise AssertionError("timed out waiting for " + what)


def proxy_tunnels(log_path, host, port):
    """The tunnels to host:port in the proxy's access log so far."""
    if not os.path.exists(log_path):
        return 0
    wanted = "CONNECT %s:%d" % (host, port)
    with open(log_path) as log:
        return sum(1 for line in log if wanted in line)


def report_files(scratch, names):
    """The ends of these files of the scratch folder, for a failure's report."""
    for name in names:
        path = os.path.join(scratch, name)
        if os.path.exists(path):
            sys.stderr.write("---- %s\n%s\n" % (name, open(path, errors="replace").read()[-4000:]))


def xdotool(*args):
    return subprocess.run(["xdotool", *args], check=True, capture_output=True, text=True).stdout


class DevBackend:
    """nelvo_devserver on 127.0.0.1:PORT over a database in SCRATCH, over HTTPS when given a
    certificate; its first start seeds the demo data and the setup code 123456, later starts
    keep what the database holds."""

    def __init__(self, devserver, port, scratch, tls=None):
        self.devserver = devserver
        self.port = port
        self.scratch = scratch
        self.tls = tls  # (certificate file, key file): serves HTTPS
        self.db = os.path.join(scratch, "backend.sqlite")
        self.proc = None

    def listening(self):
        try:
            socket.create_connection(("127.0.0.1", self.port), timeout=0.2).close()
            return True
        except OSError:
            return False

    def start(self):
        if self.listening():
            raise AssertionError("port %d is taken; the test needs it" % self.port)
        log = open(os.path.join(self.scratch, "backend.log"), "a")
        args = [self.devserver, "--db", self.db, "--port", str(self.port)]
        if not os.path.exists(self.db):
            args += ["--demo", "--setup-code", "123456"]
        if self.tls:
            args += ["--cert", self.tls[0], "--key", self.tls[1]]
        self.proc = subprocess.Popen(args, stdout=log, stderr=subprocess.STDOUT)
        wait_for("the backend", self.listening)

    def stop(self):
        self.proc.terminate()
        self.proc.wait(timeout=10)

    def kill(self):
        """Ends it whatever state it is in (the end of a failed test)."""
        if self.proc and self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()

    def card_sales(self):
        with sqlite3.connect(self.db) as db:
            return db.execute("SELECT COUNT(*) FROM sales WHERE kind = 'card'").fetchone()[0]

    def cash_sales(self):
        with sqlite3.connect(self.db) as db:
            rows = db.execute("SELECT client_sale_id FROM sales WHERE kind = 'cash'").fetchall()
        return [r[0] for r in rows]

    def count(self, table):
        with sqlite3.connect(self.db) as db:
            return db.execute("SELECT COUNT(*) FROM " + table).fetchone()[0]
