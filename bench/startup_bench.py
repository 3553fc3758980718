#!/usr/bin/env python3
"""Start-up costs, measured from outside the programs.

1. glyphin loading an icon into a PSF font on tmpfs, plain and gzipped (as Debian ships its
   console fonts), paired with /bin/true (hyperfine, the two side by side in short rounds; the
   median of the rounds' ratios).
2. kav under a private Xvfb: from start to its first window, and from the key press on the title
   screen to the main screen, on VGA and EGA (rounds alternated). kav's window host writes its
   milestones with KAV_HOST_TRACE=1 (window shown, key taken, full and partial uploads, whole
   window drawn, drawn as the display server confirms it, idle wait). The main screen stands at
   the last "drawn" before the host stays idle (no milestone for QUIET_MS); the counts say how
   often the screen was uploaded whole and how often the whole window was drawn after the key.

Usage: bench/startup_bench.py [BUILD_DIR] [--rounds N] [--only glyphin|kav]
       (KAV_HOST=sdl|x11 picks the host)
"""
import argparse
import gzip
import json
import os
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ICON = """/* bench icon */
#include <TCXLico.h>
IcnT iconBENCH = {
0x1,0x3,0x7,0xf,0x1f,0x3f,0x7f,0xff,0x1,0x3,0x7,0xf,0x1f,0x3f,0x7f,0xff,
0x1,0x3,0x7,0xf,0x1f,0x3f,0x7f,0xff,0x1,0x3,0x7,0xf,0x1f,0x3f,0x7f,0xff,
0x80,0xc0,0xe0,0xf0,0xf8,0xfc,0xfe,0xff,0x80,0xc0,0xe0,0xf0,0xf8,0xfc,0xfe,0xff,
0x80,0xc0,0xe0,0xf0,0xf8,0xfc,0xfe,0xff,0x80,0xc0,0xe0,0xf0,0xf8,0xfc,0xfe,0xff
};
"""


def psf1_font(glyphs=256, height=16):
    return bytes([0x36, 0x04, 0 if glyphs == 256 else 1, height]) + bytes(glyphs * height)


def psf2_font(glyphs=512, height=16):
    header = (0x864AB572).to_bytes(4, "little") + b"".join(
        v.to_bytes(4, "little") for v in (0, 32, 0, glyphs, height, height, 8))
    return header + bytes(glyphs * height)


def drawn_psf2_font(glyphs=512, height=16):
    """A PSF2 font with glyphs drawn in it, which packs as a real one does (about half)."""
    rows = bytearray()
    for g in range(glyphs):
        for r in range(height):
            rows.append(0 if r < 3 or r > 12 else ((g * 37 + r * 11) ^ (g >> 3)) & 0x7E)
    return psf2_font(glyphs, height)[:32] + bytes(rows)


def tmpfs_dir():
    for base in ("/dev/shm", os.environ.get("XDG_RUNTIME_DIR", ""), "/tmp"):
        if base and os.path.isdir(base) and os.access(base, os.W_OK):
            return tempfile.mkdtemp(prefix="kav-startup.", dir=base)
    return tempfile.mkdtemp(prefix="kav-startup.")


def hyperfine_medians(commands, env, runs):
    out = tempfile.NamedTemporaryFile(suffix=".json", delete=False).name
    subprocess.run(["hyperfine", "-N", "--warmup", "20", "--runs", str(runs), "--export-json", out,
                    "--style", "none", *commands], env=env, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(out) as f:
        results = json.load(f)["results"]
    os.unlink(out)
    return [r["median"] * 1e3 for r in results]


def bench_glyphin(build, rounds):
    """Short rounds, each timing both programs close together in time (the first of the pair
    taking turns), so that the load of a shared machine, which drifts over seconds, falls on both
    alike; the ratio is the median of the rounds' ratios."""
    glyphin = os.path.join(build, "loader", "glyphin")
    work = tmpfs_dir()
    rounds = rounds * 4
    try:
        with open(os.path.join(work, "BENCH.C"), "w", newline="\r\n") as f:
            f.write(ICON)
        print("glyphin on tmpfs (%s), %d rounds of 100 runs each, /bin/true and glyphin in turn:"
              % (work, rounds))
        fonts = (("PSF1 256 glyphs", "font.psf", psf1_font()),
                 ("PSF2 512 glyphs", "font.psf", psf2_font()),
                 ("PSF2 .psf.gz", "font.psf.gz", gzip.compress(drawn_psf2_font(), 9)))
        for name, file_name, data in fonts:
            font = os.path.join(work, file_name)
            with open(font, "wb") as f:
                f.write(data)
            env = dict(os.environ, GLYPHIN_FONT=font)
            commands = ["/bin/true", glyphin + " " + os.path.join(work, "BENCH.C")]
            true_ms, glyphin_ms, ratios = [], [], []
            for r in range(rounds):
                order = commands if r % 2 == 0 else commands[::-1]
                medians = hyperfine_medians(order, env, 100)
                t, g = medians if r % 2 == 0 else medians[::-1]
                true_ms.append(t)
                glyphin_ms.append(g)
                ratios.append(g / t)
            ratios.sort()
            target = "1.6x" if file_name.endswith(".gz") else "1.5x"
            print("  %-16s /bin/true %.3f ms  glyphin %.3f ms  ratio %.2fx (middle half of the "
                  "rounds %.2f-%.2fx; target <= %s)"
                  % (name, statistics.median(true_ms), statistics.median(glyphin_ms),
                     statistics.median(ratios), ratios[len(ratios) // 4],
                     ratios[(3 * len(ratios)) // 4], target))
    finally:
        shutil.rmtree(work, ignore_errors=True)


def start_xvfb(geometry="1920x1080x24"):
    r, w = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", geometry, "-nolisten",
                             "tcp", "-noreset"], pass_fds=(w,), stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    os.close(w)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(r, 16)
        if not chunk:
            raise SystemExit("Xvfb did not start")
        number += chunk
    os.close(r)
    return xvfb, ":" + number.decode().strip()


QUIET_MS = 300


class Trace:
    """The host's milestones from kav's standard error, read with a time limit."""

    def __init__(self, proc):
        self.fd = proc.stderr.fileno()
        self.pending = b""

    def next(self, timeout_s):
        """(microseconds, what), or None when nothing came within timeout_s."""
        deadline = time.monotonic() + timeout_s
        while True:
            while b"\n" in self.pending:
                line, self.pending = self.pending.split(b"\n", 1)
                fields = line.decode(errors="replace").split()
                if len(fields) >= 3 and fields[0] == "kav-host":
                    return int(fields[1]), fields[2]
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.fd], [], [], left)[0]:
                return None
            chunk = os.read(self.fd, 4096)
            if not chunk:
                return None
            self.pending += chunk

    def until_quiet(self, first_timeout_s=10):
        """Every milestone up to QUIET_MS without one."""
        got = []
        timeout = first_timeout_s
        while True:
            item = self.next(timeout)
            if item is None:
                return got
            got.append(item)
            timeout = QUIET_MS / 1000


def find_window(display, pid):
    for _ in range(200):
        got = subprocess.run(["xdotool", "search", "--pid", str(pid)], capture_output=True,
                             text=True, env=dict(os.environ, DISPLAY=display)).stdout.split()
        if got:
            return got[-1]
        time.sleep(0.01)
    raise SystemExit("no kav window found")


def last_drawn(milestones):
    drawn = [t for t, what in milestones if what == "drawn"]
    return drawn[-1] if drawn else None


def one_kav_run(kav, display, video, work):
    env = dict(os.environ, DISPLAY=display, KAV_HOST_TRACE="1", KAV_VIDEO=video)
    t0 = time.monotonic_ns() // 1000
    proc = subprocess.Popen([kav], env=env, cwd=work, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE)
    try:
        trace = Trace(proc)
        first_window = last_drawn(trace.until_quiet())
        if first_window is None:
            raise SystemExit("kav drew no window (a host without the \"drawn\" milestone?)")
        window = find_window(display, proc.pid)
        subprocess.run(["xdotool", "key", "--window", window, "space"],
                       env=dict(os.environ, DISPLAY=display), check=True)
        after = trace.until_quiet()
        key_at = next(t for t, what in after if what == "key")
        after = [(t, what) for t, what in after if t >= key_at]
        uploads = sum(1 for _, what in after if what == "redraw-full")
        windows = sum(1 for _, what in after if what == "draw-window")
        return (first_window - t0) / 1000, (last_drawn(after) - key_at) / 1000, uploads, windows
    finally:
        proc.terminate()
        proc.communicate(timeout=10)


def bench_kav(build, rounds):
    kav = os.path.abspath(os.path.join(build, "editor", "kav"))
    for tool in ("Xvfb", "xdotool"):
        if shutil.which(tool) is None:
            print("kav: skipped (%s is not installed)" % tool)
            return
    xvfb, display = start_xvfb()
    work = tempfile.mkdtemp(prefix="kav-startup.")
    try:
        results = {"vga": [], "ega": []}
        one_kav_run(kav, display, "vga", work)  # warm the caches
        for _ in range(rounds):
            for video in ("vga", "ega"):
                results[video].append(one_kav_run(kav, display, video, work))
        host = os.environ.get("KAV_HOST", "default")
        print("kav (host %s) under Xvfb 1920x1080, medians of %d runs, VGA and EGA alternated:"
              % (host, rounds))
        med = {}
        for video, runs in results.items():
            first = statistics.median(r[0] for r in runs)
            to_main = statistics.median(r[1] for r in runs)
            uploads = "-".join(sorted({str(r[2]) for r in runs}))
            windows = "-".join(sorted({str(r[3]) for r in runs}))
            med[video] = to_main
            print("  %s: start to first window %.1f ms, key to main screen %.1f ms; after the key "
                  "whole-screen uploads %s, whole-window drawings %s"
                  % (video.upper(), first, to_main, uploads, windows))
        print("  key to main screen, VGA / EGA: %.2fx (target <= 1.1x)" % (med["vga"] / med["ega"]))
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--only", choices=("glyphin", "kav"), help="one of the two")
    args = parser.parse_args()
    if args.only != "kav":
        if shutil.which("hyperfine") is None:
            print("glyphin: skipped (hyperfine is not installed)")
        else:
            bench_glyphin(args.build, max(5, args.rounds))
    if args.only != "glyphin":
        bench_kav(args.build, max(5, args.rounds))


if __name__ == "__main__":
    sys.exit(main())
