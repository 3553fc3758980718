#!/usr/bin/env python3
"""kav beside its peers on one private Xvfb: the X `bitmap` program (x11-apps), gbdfed and mtPaint.

For each program, in rounds that alternate the programs: start to first window (spawn until a
visible window of its class exists, found by xdotool), resident memory once it has settled,
CPU (share of one core) while the pointer moves over its drawing area (about 230 moves a
second, one xdotool run), while it draws (the same moves with the left button held), and idle.
Medians over the rounds; ratios to `bitmap`. kav is taken to its main screen first.

Usage: bench/peers_bench.py [BUILD_DIR] [--rounds N] [--seconds S]   (KAV_HOST picks kav's host)
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from startup_bench import start_xvfb  # noqa: E402

TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def rss_mib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return 0.0


def xdo(display, *args):
    return subprocess.run(["xdotool", *args], env=dict(os.environ, DISPLAY=display),
                          capture_output=True, text=True).stdout


def wait_window(display, search, timeout=20):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        found = xdo(display, "search", "--onlyvisible", *search).split()
        if found:
            return found[-1]
        time.sleep(0.002)
    raise SystemExit("no window found by %s" % " ".join(search))


def geometry(display, window):
    out = xdo(display, "getwindowgeometry", "--shell", window)
    values = dict(line.split("=", 1) for line in out.split() if "=" in line)
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


def motion(display, window, area, seconds, hold):
    """Moves the pointer to and fro over area (x1, y1, x2, y2, window coordinates)."""
    x1, y1, x2, y2 = area
    moves = int(230 * seconds)
    script = ["mousemove", "--window", window, str(x1), str(y1)]
    if hold:
        script += ["mousedown", "1"]
    for i in range(moves):
        t = i / max(1, moves - 1)
        phase = (i // 40) % 2
        x = x1 + int((x2 - x1) * ((i % 40) / 39 if phase == 0 else 1 - (i % 40) / 39))
        y = y1 + int((y2 - y1) * t)
        script += ["mousemove", "--window", window, str(x), str(y), "sleep", "0.004"]
    if hold:
        script += ["mouseup", "1"]
    xdo(display, *script)


def cpu_during(pid, action):
    c0, t0 = cpu_seconds(pid), time.monotonic()
    action()
    c1, t1 = cpu_seconds(pid), time.monotonic()
    return 100.0 * (c1 - c0) / (t1 - t0)


class Program:
    def __init__(self, name, argv, search, env=None, after_window=None, area=None):
        self.name, self.argv, self.search = name, argv, search
        self.env, self.after_window, self.area = env or {}, after_window, area


def run_round(program, display, work, seconds):
    env = dict(os.environ, DISPLAY=display, **program.env)
    t0 = time.monotonic()
    proc = subprocess.Popen(program.argv, env=env, cwd=work, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    try:
        window = wait_window(display, program.search)
        first_ms = (time.monotonic() - t0) * 1000
        if program.after_window:
            program.after_window(display, window)
        time.sleep(1.0)
        wx, wy, ww, wh = geometry(display, window)
        area = program.area(ww, wh) if program.area else (ww // 3, wh // 3, 2 * ww // 3,
                                                          2 * wh // 3)
        xdo(display, "windowfocus", window)
        idle = cpu_during(proc.pid, lambda: time.sleep(seconds))
        moving = cpu_during(proc.pid, lambda: motion(display, window, area, seconds, False))
        drawing = cpu_during(proc.pid, lambda: motion(display, window, area, seconds, True))
        rss = rss_mib(proc.pid)
        return first_ms, rss, moving, drawing, idle
    finally:
        proc.terminate()
        try:
            proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def kav_main_screen(display, window):
    xdo(display, "windowfocus", window)
    xdo(display, "key", "--window", window, "space")
    time.sleep(0.5)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--seconds", type=float, default=2.0)
    args = parser.parse_args()
    kav = os.path.abspath(os.path.join(args.build, "editor", "kav"))
    work = tempfile.mkdtemp(prefix="kav-peers.")
    programs = [
        # The grid (screen 105-266, 22-343) in a 2x window: window pixels 220-540, 54-694.
        Program("kav", [kav], ["--class", "^kav$"], after_window=kav_main_screen,
                area=lambda w, h: (w // 2 - 100, h // 2 - 200, w // 2 - 10, h // 2 + 200)),
        Program("bitmap", ["bitmap", "-size", "32x32", os.path.join(work, "peer.xbm")],
                ["--class", "^Bitmap$"]),
        Program("gbdfed", ["gbdfed"], ["--class", "^Gbdfed$"]),
        Program("mtpaint", ["mtpaint"], ["--name", "^mtPaint"]),
    ]
    programs = [p for p in programs if shutil.which(p.argv[0]) or os.path.exists(p.argv[0])]
    xvfb, display = start_xvfb()
    results = {p.name: [] for p in programs}
    try:
        for _ in range(max(5, args.rounds)):
            for program in programs:
                results[program.name].append(run_round(program, display, work, args.seconds))
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)
    columns = ["start to window ms", "RSS MiB", "CPU moving %", "CPU drawing %", "CPU idle %"]
    medians = {n: [statistics.median(r[i] for r in runs) for i in range(5)]
               for n, runs in results.items()}
    print("Side by side under Xvfb 1920x1080, medians of %d rounds (programs alternated), kav "
          "host %s:" % (max(5, args.rounds), os.environ.get("KAV_HOST", "default")))
    print("%-8s " % "" + " ".join("%20s" % c for c in columns))
    for name, m in medians.items():
        print("%-8s " % name + " ".join("%20.2f" % v for v in m))
    if "bitmap" in medians and "kav" in medians:
        ratios = ["%19.2fx" % (k / b) if b else "%20s" % ("same" if k == b else "-")
                  for k, b in zip(medians["kav"], medians["bitmap"])]
        print("%-8s " % "kav/bmp" + " ".join(ratios))
    print("input to changed pixels: not measured here (needs the X DAMAGE and XTEST extensions "
          "from a client; see the closing note)")


if __name__ == "__main__":
    sys.exit(main())
