"""Bytes written to the terminal per key while editing, for qv30's list
editor against vim and nano given the same key session in the same run.

Each program runs in its own 80 x 25 pseudo-terminal (TERM=xterm-256color)
on a copy of the same 60-line file of 70-character lines. After every key
the driver reads until the program has been quiet for a moment and counts
what it wrote. Keys are sent as xterm sends them in keypad-transmit mode
(the mode all three switch on).
"""

import argparse
import fcntl
import os
import pty
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time

COLS, ROWS = 80, 25
QUIET = 0.25      # seconds of silence that end the output of one key
START_QUIET = 1.0  # start-up may pause (terminal queries)

DOWN, RIGHT, PGUP, PGDN = b"\x1bOB", b"\x1bOC", b"\x1b[5~", b"\x1b[6~"
ENTER, BACKSPACE, ESC = b"\r", b"\x7f", b"\x1b"


WORDS = ["Amber", "Basin", "Copper", "Delta", "Ember", "Falcon", "Granite", "Harbor", "Iron",
         "Juniper", "Kestrel", "Lantern", "Meadow", "Nimbus", "Orchid", "Prairie", "Quarry",
         "Raven", "Summit", "Thistle", "Umber", "Valley", "Willow", "Yarrow", "Zephyr"]


def node_lines(count=60, width=70):
    """Node-list lines whose fields differ from line to line as in a real
    list, so that no renderer gains from lines that repeat each other."""
    seed = 12345
    lines = []
    for n in range(1, count + 1):
        words = []
        for _ in range(6):
            seed = (seed * 1103515245 + 12345) % 2**31
            words.append(WORDS[seed % len(WORDS)])
        seed = (seed * 1103515245 + 12345) % 2**31
        line = "@%d *%03d-%03d-%04d #%d !%s [%s]" % (
            seed % 20000, seed % 900 + 100, n * 7 % 1000, seed % 10000,
            (2400, 9600, 14400, 28800)[seed % 4], "$+"[n % 2], " ".join(words))
        lines.append((line + " " + " ".join(reversed(words)) * 2)[:width])
    return lines


class PtyProgram:
    def __init__(self, argv, cwd):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(cwd)
            env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8")
            env.pop("LINES", None)
            env.pop("COLUMNS", None)
            os.execvpe(argv[0], argv, env)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLS, 0, 0))
        os.kill(self.pid, signal.SIGWINCH)

    def drain(self, quiet=QUIET):
        got = 0
        while True:
            ready, _, _ = select.select([self.fd], [], [], quiet)
            if not ready:
                return got
            try:
                chunk = os.read(self.fd, 65536)
            except OSError:
                return got
            if not chunk:
                return got
            got += len(chunk)

    def key(self, data):
        os.write(self.fd, data)
        return self.drain()

    def stop(self):
        try:
            os.kill(self.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        os.waitpid(self.pid, 0)
        os.close(self.fd)


# (label, key bytes, count, measured). Per program, the steps that bring
# it to the same place: qv30 through its menus, vim into insert mode.
def session(prelude, before_typing, after):
    return (prelude + [
        ("Down, no scroll", DOWN, 5, True),
        (None, DOWN, 25, False),  # every editor now has its cursor on the bottom row
        ("Down on the bottom row (one-row scroll)", DOWN, 5, True),
        # From the bottom row back a page and on again: both show a
        # whole window of other lines.
        ("PgUp", PGUP, 1, True),
        ("PgDn", PGDN, 1, True),
        ("Right", RIGHT, 35, True),
    ] + before_typing + [
        ("Character typed mid-line", b"x", 1, True),
        ("Enter (line split)", ENTER, 1, True),
        ("Line join (Backspace at line start)", BACKSPACE, 1, True),
    ] + after)


def run(name, argv, cwd, steps):
    prog = PtyProgram(argv, cwd)
    results = {}
    try:
        prog.drain(START_QUIET)
        for label, data, count, measured in steps:
            for _ in range(count):
                n = prog.key(data)
                if measured:
                    results.setdefault(label, []).append(n)
    finally:
        prog.stop()
    return {k: sum(v) / len(v) for k, v in results.items()}


def write_qv30_bbs(root, make_demo_bbs, text):
    subprocess.run([make_demo_bbs, root], check=True, stdout=subprocess.DEVNULL)
    cfg = bytearray(197)

    def put(offset, width, s):
        b = s.encode("ascii")[: width - 1]
        cfg[offset:offset + len(b)] = b

    put(0, 51, "Bench BBS")
    put(51, 51, "Bench Sysop")
    put(102, 16, "DemoNet")
    put(118, 69, "NET1\\")
    struct.pack_into("<HHH", cfg, 187, 1, 1, 0)
    with open(os.path.join(root, "QV30.CFG"), "wb") as f:
        f.write(cfg)
    net = os.path.join(root, "NET1")
    for entry in os.listdir(net):
        if entry.upper() == "BBSLIST.NET":
            os.remove(os.path.join(net, entry))
    with open(os.path.join(net, "BBSLIST.NET"), "wb") as f:
        f.write(text.replace("\n", "\r\n").encode("ascii"))


def report(args, work):
    text = "\n".join(node_lines()) + "\n"
    with open(os.path.join(work, "nodes.txt"), "w") as f:
        f.write(text)
    bbs = os.path.join(work, "bbs")
    os.mkdir(bbs)
    write_qv30_bbs(bbs, args.make_demo_bbs, text)

    columns = []
    columns.append(("qv30", run("qv30", [os.path.abspath(args.qv30)], bbs, session(
        [(None, b" ", 1, False), (None, b"E", 1, False), (None, b"1", 1, False)], [],
        [(None, b"\x1a", 1, False)]))))
    columns.append(("nano", run("nano", ["nano", "--ignorercfile", "nodes.txt"], work,
                                session([], [], []))))
    columns.append(("vim", run("vim", ["vim", "-u", "NONE", "-N", "-i", "NONE",
                                       "-c", "set backspace=indent,eol,start", "nodes.txt"], work,
                               session([], [(None, b"i", 1, False)], [(None, ESC, 1, False)]))))

    labels = [l for l, _, _, m in session([], [], []) if m]
    window_text = 24 * 70
    goals = {
        "Down, no scroll": lambda o: 8,
        "Right": lambda o: 8,
        "Down on the bottom row (one-row scroll)": lambda o: min(o),
        "PgUp": lambda o: window_text * 1.25,
        "PgDn": lambda o: window_text * 1.25,
        "Enter (line split)": lambda o: min(o),
        "Line join (Backspace at line start)": lambda o: min(o),
    }
    head = "| key | " + " | ".join(c for c, _ in columns) + " | goal for qv30 |"
    print(head)
    print("|" + "---|" * (len(columns) + 2))
    for label in labels:
        values = [r.get(label, float("nan")) for _, r in columns]
        goal = goals.get(label)
        goal_text = "-"
        if goal:
            g = goal(values[1:])
            goal_text = "<= %.0f (%s)" % (g, "met" if values[0] <= g else "MISSED")
        print("| %s | %s | %s |" % (label, " | ".join("%.1f" % v for v in values), goal_text))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--qv30", required=True)
    ap.add_argument("--make-demo-bbs", required=True)
    args = ap.parse_args()

    work = tempfile.mkdtemp(prefix="qv30-bytes-")
    try:
        report(args, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
