"""Start to first frame: the terminal against a minimal Qt Quick program built with the same Qt,
started in turns on the same display, each run timed from the moment the process is created to
the first frame it reports (NELVO_START_TRACE). A figure, not a test.

    start_time.py linux TERMINAL MINIMAL DEVSERVER RUNS   (under a display and a session bus
                                                          with an unlocked keyring)

The Windows comparison runs inside tests/windows/windows_app.py (NELVO_START_BENCH=RUNS), on
the package it installs and pairs under Wine.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from dev_backend import DevBackend, wait_for, xdotool  # noqa: E402

FIRST_FRAME = "first frame"


def timed_start(argv, env, cwd=None):
    """Starts the program; answers the process and the milliseconds from its creation to each
    step it reported, up to its first frame."""
    env = dict(env, NELVO_START_TRACE="1")
    started = time.time() * 1000
    proc = subprocess.Popen(argv, env=env, cwd=cwd, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True, errors="replace")
    steps = {}
    # A start that never reaches its first frame ends the bench instead of holding it.
    watchdog = threading.Timer(120, proc.kill)
    watchdog.start()
    for line in proc.stderr:
        if not line.startswith("nelvo-start "):
            continue
        _, at, step = line.rstrip("\n").split(" ", 2)
        steps[step] = float(at) - started
        if step == FIRST_FRAME:
            break
    watchdog.cancel()
    if FIRST_FRAME not in steps:
        proc.wait(timeout=30)
        raise AssertionError("%s ended (%s) before its first frame" % (argv, proc.returncode))
    # What it writes from now on is read and dropped: a full pipe would stop it.
    threading.Thread(target=proc.stderr.read, daemon=True).start()
    return proc, steps


def compare(runs, start_terminal, start_minimal):
    """Starts each in turns, `runs` times; prints the medians, the steps of the terminal's start
    and the ratio. Each start function answers the steps of one start and ends the program."""
    terminal, minimal = [], []
    for _ in range(runs):
        terminal.append(start_terminal())
        minimal.append(start_minimal())
    first = [t[FIRST_FRAME] for t in terminal]
    yardstick = [m[FIRST_FRAME] for m in minimal]
    print("start to first frame, %d runs each, in turns (ms):" % runs)
    print("  terminal:        median %6.0f   %s" % (statistics.median(first),
                                                   " ".join("%.0f" % v for v in first)))
    print("  minimal Qt Quick: median %6.0f   %s" % (statistics.median(yardstick),
                                                    " ".join("%.0f" % v for v in yardstick)))
    print("  ratio of the medians: %.2f" % (statistics.median(first) / statistics.median(yardstick)))
    for name, starts in (("the terminal", terminal), ("the minimal program", minimal)):
        print("  %s's steps (median ms since the process was created):" % name)
        for step in starts[0]:
            values = [t[step] for t in starts if step in t]
            print("    %6.0f  %s" % (statistics.median(values), step))
    return statistics.median(first) / statistics.median(yardstick)


def paired(home):
    for top, _, files in os.walk(home):
        if "settings.ini" in files:
            with open(os.path.join(top, "settings.ini"), errors="replace") as f:
                if "canteen_name" in f.read():
                    return True
    return False


def linux(terminal, minimal, devserver, runs):
    scratch = tempfile.mkdtemp()
    env = dict(os.environ, HOME=os.path.join(scratch, "home"), QT_QPA_PLATFORM="xcb",
               XDG_DATA_HOME=os.path.join(scratch, "home", ".local", "share"),
               XDG_CONFIG_HOME=os.path.join(scratch, "home", ".config"))
    os.makedirs(env["XDG_DATA_HOME"])
    port = int(os.environ.get("NELVO_BENCH_PORT", "18794"))
    backend = DevBackend(devserver, port, scratch)
    backend.start()
    try:
        # Paired once, as the till at the counter is: the setup code typed into its window.
        pairing = subprocess.Popen([terminal], env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        window = wait_for("the terminal's window", lambda: subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--pid", str(pairing.pid)],
            capture_output=True, text=True).stdout.split())[0]
        time.sleep(1)  # the setup screen takes the keys once it has drawn (a figure, not a test)
        xdotool("windowfocus", "--sync", window)
        xdotool("type", "--delay", "20", "123456")
        xdotool("key", "Return")
        wait_for("the pairing", lambda: backend.count("devices") == 1, 30)
        wait_for("the session kept", lambda: paired(env["HOME"]), 30)
        pairing.terminate()
        pairing.wait(timeout=30)

        def start(argv):
            def run():
                proc, steps = timed_start(argv, env)
                proc.terminate()
                proc.wait(timeout=30)
                return steps
            return run

        compare(runs, start([terminal]), start([minimal]))
    finally:
        backend.kill()


if __name__ == "__main__":
    if len(sys.argv) == 6 and sys.argv[1] == "linux":
        linux(sys.argv[2], sys.argv[3], sys.argv[4], int(sys.argv[5]))
    else:
        sys.exit(__doc__)
