#!/usr/bin/env python3
"""kav beside its peers on one private Xvfb: the X `bitmap` program (x11-apps), gbdfed and mtPaint.

For each program, in rounds that alternate the programs: start to first window (spawn until a
visible window of its class exists, found by xdotool), memory once it has settled (resident,
proportional (PSS: shared pages divided among their users) and private (Private_Clean +
Private_Dirty from /proc/PID/smaps_rollup: what the program alone costs the machine)),
CPU (share of one core) while the pointer moves over its drawing area (about 230 moves a
second, one xdotool run), while it draws (the same moves with the left button held), idle, and
input to changed pixels: the build's x_input_latency (XTEST and DAMAGE) presses the left button
over fresh cells of the drawing area and times each press to the first change of the window's
pixels on the server. Medians over the rounds; ratios to `bitmap`. kav is taken to its main
screen first; for kav alone, Space over fresh cells (the keyboard pointer's button) with its
release sent together with the press, so that it is already queued when kav reads the press.

Usage: bench/peers_bench.py [BUILD_DIR] [--rounds N] [--seconds S] [--samples N]
       (KAV_HOST picks kav's host)
"""
import argparse
import os
import re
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
    """Time on a CPU of all the process's threads, in nanoseconds where the kernel keeps
    schedstat (clock ticks would make a 2-second window move in 0.5% steps), else in ticks."""
    total, exact = 0, True
    try:
        for task in os.listdir("/proc/%d/task" % pid):
            with open("/proc/%d/task/%s/schedstat" % (pid, task)) as f:
                total += int(f.read().split()[0])
    except (OSError, ValueError, IndexError):
        exact = False
    if exact:
        return total / 1e9
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def memory_mib(pid):
    """Resident, proportional and private memory in MiB."""
    fields = {}
    with open("/proc/%d/smaps_rollup" % pid) as f:
        for line in f:
            parts = line.split()
            if len(parts) >= 2 and parts[0].endswith(":") and parts[1].isdigit():
                fields[parts[0][:-1]] = int(parts[1]) / 1024
    private = fields.get("Private_Clean", 0.0) + fields.get("Private_Dirty", 0.0)
    return fields.get("Rss", 0.0), fields.get("Pss", 0.0), private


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
    """cells(display, window, w, h) gives where the presses go: the first cell's window pixel, the
    step to the next and the cells in a row; None where a press changes no pixels."""

    def __init__(self, name, argv, search, env=None, after_window=None, area=None, cells=None,
                 space=False):
        self.name, self.argv, self.search = name, argv, search
        self.env, self.after_window, self.area, self.cells = env or {}, after_window, area, cells
        self.space = space  # Space presses a cell too (kav's keyboard pointer)


def input_latency(probe, display, window, cells, samples, space=False):
    """Median, 10th and 90th percentile in microseconds and the missed presses, or None."""
    if probe is None or cells is None:
        return None
    (x, y), (dx, dy), columns = cells
    out = subprocess.run([probe, window, str(x), str(y), "--step", str(dx), str(dy), "--columns",
                          str(columns), "--samples", str(samples)] + (["--space"] if space else []),
                         env=dict(os.environ, DISPLAY=display), capture_output=True, text=True)
    values = dict(f.split("=", 1) for f in out.stdout.split() if "=" in f)
    if out.returncode != 0 or "median_us" not in values:
        print("%s: input to changed pixels not measured (%s)" % (
            window, (out.stderr.strip() or out.stdout.strip())), file=sys.stderr)
        return None
    return (float(values["median_us"]), float(values["p10_us"]), float(values["p90_us"]),
            int(values["missed"]))


def run_round(program, display, work, seconds, probe, samples):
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
        rss, pss, private = memory_mib(proc.pid)
        # Last, so that the cells it paints change none of the figures above.
        cells = program.cells(display, window, ww, wh) if program.cells else None
        latency = input_latency(probe, display, window, cells, samples)
        space = None
        if program.space and cells is not None:
            (x, y), step, columns = cells
            # The rows below the ones the presses painted, above those the drawing went over.
            rows = (samples + columns - 1) // columns
            space = input_latency(probe, display, window, ((x, y + rows * step[1]), step, columns),
                                  max(1, min(samples, (8 - rows) * columns)), space=True)
        return first_ms, rss, pss, private, moving, drawing, idle, latency, space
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


def kav_placement(w, h):
    """The window's whole-number scale of the 640x480 screen and where the picture starts."""
    scale = max(1, min(w // 640, h // 480))
    return scale, (w - 640 * scale) // 2, (h - 480 * scale) // 2


# kav's grid: cell (c, r) spans screen pixels 106 + 10c .. 114 + 10c, 23 + 10r .. 31 + 10r.
def kav_grid_area(w, h):
    """The grid's rows 8-31, where the motion and the drawing go."""
    s, left, top = kav_placement(w, h)
    return left + s * 112, top + s * 105, left + s * 263, top + s * 340


def kav_cells(display, window, w, h):
    """The grid's rows 0-7, cell by cell."""
    s, left, top = kav_placement(w, h)
    return (left + s * 110, top + s * 27), (10 * s, 10 * s), 16


def bitmap_cells(display, window, w, h):
    """bitmap's squares: its grid widget is the largest square child window, the squares 16
    pixels after a 16-pixel margin; rows 0-2 lie above the middle third that the motion covers."""
    env = dict(os.environ, DISPLAY=display)
    tree = subprocess.run(["xwininfo", "-tree", "-id", window], env=env, capture_output=True,
                          text=True).stdout
    top = subprocess.run(["xwininfo", "-id", window], env=env, capture_output=True,
                         text=True).stdout
    origin = [int(line.split(":")[1]) for line in top.splitlines()
              if line.strip().startswith("Absolute upper-left")]
    best = None
    for line in tree.splitlines():
        m = re.search(r"\)\s+(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)", line)
        if m:
            cw, ch, ax, ay = map(int, m.groups())
            if cw == ch and (best is None or cw > best[0]):
                best = (cw, ch, ax, ay)
    if best is None or len(origin) != 2:
        return None
    x, y = best[2] - origin[0] + 16 + 8, best[3] - origin[1] + 16 + 8
    return (x, y), (16, 16), 32


def gbdfed_cells(display, window, w, h):
    """A press on a glyph of the font table selects it (the cell turns black)."""
    return (29, 160), (42, 36), 16


def mtpaint_cells(display, window, w, h):
    """A press on the canvas paints a dot with the brush (chosen here; the default tool makes a
    selection), on the canvas's black, one dot apart from the next."""
    xdo(display, "mousemove", "--window", window, "17", "78", "click", "1")
    time.sleep(0.3)
    return (110, 160), (14, 14), 30


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--seconds", type=float, default=2.0)
    parser.add_argument("--samples", type=int, default=60, help="presses per round and program")
    args = parser.parse_args()
    kav = os.path.abspath(os.path.join(args.build, "editor", "kav"))
    probe = os.path.abspath(os.path.join(args.build, "bench", "x_input_latency"))
    if not os.path.exists(probe):
        print("input to changed pixels: skipped (%s not built: it needs libxcb-xtest0-dev and "
              "libxcb-damage0-dev, and a build with -DKAV_BENCH=ON)" % probe)
        probe = None
    work = tempfile.mkdtemp(prefix="kav-peers.")
    programs = [
        Program("kav", [kav], ["--class", "^kav$"], after_window=kav_main_screen,
                area=kav_grid_area, cells=kav_cells, space=True),
        Program("bitmap", ["bitmap", "-size", "32x32", os.path.join(work, "peer.xbm")],
                ["--class", "^Bitmap$"], cells=bitmap_cells),
        Program("gbdfed", ["gbdfed"], ["--class", "^Gbdfed$"], cells=gbdfed_cells),
        Program("mtpaint", ["mtpaint"], ["--name", "^mtPaint"], cells=mtpaint_cells),
    ]
    programs = [p for p in programs if shutil.which(p.argv[0]) or os.path.exists(p.argv[0])]
    rounds = max(5, args.rounds)
    # kav's grid has 128 cells in rows 0-7, bitmap's 96 in rows 0-2.
    samples = max(1, min(args.samples, 96))
    xvfb, display = start_xvfb()
    results = {p.name: [] for p in programs}
    try:
        for _ in range(rounds):
            for program in programs:
                results[program.name].append(
                    run_round(program, display, work, args.seconds, probe, samples))
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)
    columns = ["start to window ms", "RSS MiB", "PSS MiB", "private MiB", "CPU moving %",
               "CPU drawing %", "CPU idle %", "input to pixels us"]
    latency_at = len(columns) - 1

    def median_of(runs, i):
        values = [r[i] if i < latency_at else r[i][0] for r in runs
                  if i < latency_at or r[i] is not None]
        return statistics.median(values) if values else None

    medians = {n: [median_of(runs, i) for i in range(len(columns))]
               for n, runs in results.items()}
    print("Side by side under Xvfb 1920x1080, medians of %d rounds (programs alternated), kav "
          "host %s:" % (rounds, os.environ.get("KAV_HOST", "default")))
    print("%-8s " % "" + " ".join("%19s" % c for c in columns))
    for name, m in medians.items():
        print("%-8s " % name + " ".join("%19s" % "-" if v is None else "%19.2f" % v for v in m))
    if "bitmap" in medians and "kav" in medians:
        ratios = []
        for k, b in zip(medians["kav"], medians["bitmap"]):
            if k is None or b is None:
                ratios.append("%19s" % "-")
            elif b:
                ratios.append("%18.2fx" % (k / b))
            else:
                ratios.append("%19s" % ("same" if k == b else "-"))
        print("%-8s " % "kav/bmp" + " ".join(ratios))
    print("input to changed pixels: a left press over a fresh cell (kav: grid cells; bitmap: "
          "squares; gbdfed: glyphs of the font table, which a press selects; mtPaint: canvas "
          "dots with the brush) to the first DamageNotify of the window, %d presses a round; "
          "median of the rounds' medians, and the rounds' 10th-90th percentiles:" % samples)
    def latency_line(label, got):
        if not got:
            print("  %-8s -" % label)
            return
        print("  %-8s %.0f us (p10 %.0f, p90 %.0f; %d presses with no change)" % (
            label, statistics.median(g[0] for g in got), statistics.median(g[1] for g in got),
            statistics.median(g[2] for g in got), sum(g[3] for g in got)))

    for name, runs in results.items():
        latency_line(name, [r[latency_at] for r in runs if r[latency_at] is not None])
    for name, runs in results.items():
        got = [r[latency_at + 1] for r in runs if r[latency_at + 1] is not None]
        if got:
            print("%s, Space over a fresh cell with its release sent together with the press:"
                  % name)
            latency_line(name, got)


if __name__ == "__main__":
    sys.exit(main())
