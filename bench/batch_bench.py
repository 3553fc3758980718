#!/usr/bin/env python3
"""kavconv over a directory of icons, beside ImageMagick's mogrify.

Makes N icons (16x32 PBM files, which both programs read) in one fresh directory, then converts
them all to PNG with `kavconv --to png` and with `mogrify -format png`, in turns, each round into
a fresh copy of the directory, and gives the median time per file. A second line converts icon
source files named in lower case (smile.c), so that every input and output name goes through
the lookup of its other letter case; kavconv alone, since mogrify cannot read them.

The directory is made on the disk (beside the build, or --dir), not in memory: the cost of
giving each new file its name and getting it onto the disk is part of the comparison.

Usage: bench/batch_bench.py [BUILD_DIR] [--counts 1000,10000] [--rounds N] [--dir DIR]
"""
import argparse
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ICON_SOURCE_HEAD = "/* bench icon */\r\n#include <TCXLico.h>\r\nIcnT icon%s = {\r\n"


def pbm_icon(rng):
    return b"P4\n16 32\n" + bytes(rng.randrange(256) for _ in range(64))


def icon_source(rng, name):
    values = ",".join("0x%x" % rng.randrange(256) for _ in range(64))
    return (ICON_SOURCE_HEAD % name.upper() + values + "\r\n};\r\n").encode()


def make_directory(base, count, kind, rng):
    work = tempfile.mkdtemp(prefix="kav-batch.", dir=base)
    names = []
    for i in range(count):
        name = "icon%04d" % i  # eight letters, as the icon file's name rule keeps them
        if kind == "pbm":
            path = os.path.join(work, name + ".pbm")
            data = pbm_icon(rng)
        else:
            path = os.path.join(work, name + ".c")
            data = icon_source(rng, name)
        with open(path, "wb") as f:
            f.write(data)
        names.append(os.path.basename(path))
    return work, names


def timed(command, cwd):
    """Seconds for one run, with the file system's pending writes settled first."""
    os.sync()
    start = time.perf_counter()
    done = subprocess.run(command, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                          text=True)
    if done.returncode != 0:
        raise SystemExit("%s failed (exit %d): %s" % (command[0], done.returncode,
                                                     done.stderr.splitlines()[:3]))
    return time.perf_counter() - start


def fresh_copy(template, base):
    work = tempfile.mkdtemp(prefix="kav-batch.", dir=base)
    for name in os.listdir(template):
        shutil.copy(os.path.join(template, name), os.path.join(work, name))
    return work


def bench_count(kavconv, base, count, rounds, rng, with_mogrify):
    template, names = make_directory(base, count, "pbm", rng)
    try:
        programs = {"kavconv": [kavconv, "--to", "png", *names]}
        if with_mogrify:
            programs["mogrify"] = ["mogrify", "-format", "png", *names]
        times = {name: [] for name in programs}
        order = list(programs)
        for r in range(rounds):
            for name in order if r % 2 == 0 else order[::-1]:
                work = fresh_copy(template, base)
                try:
                    times[name].append(timed(programs[name], work))
                    if len([n for n in os.listdir(work) if n.endswith(".png")]) != count:
                        raise SystemExit("%s did not write %d PNG files" % (name, count))
                finally:
                    shutil.rmtree(work, ignore_errors=True)
        per_file = {name: statistics.median(t) / count * 1e6 for name, t in times.items()}
        line = "  %6d PBM icons: kavconv %6.1f us per file" % (count, per_file["kavconv"])
        if with_mogrify:
            line += ", mogrify %6.1f us per file: kavconv %.1fx faster (target >= 3x)" % (
                per_file["mogrify"], per_file["mogrify"] / per_file["kavconv"])
        print(line)
    finally:
        shutil.rmtree(template, ignore_errors=True)
    return per_file["kavconv"]


def bench_lower_case_sources(kavconv, base, count, rounds, rng):
    template, names = make_directory(base, count, "c", rng)
    try:
        times = []
        for _ in range(rounds):
            work = fresh_copy(template, base)
            try:
                times.append(timed([kavconv, "--to", "png", *names], work))
            finally:
                shutil.rmtree(work, ignore_errors=True)
        per_file = statistics.median(times) / count * 1e6
        print("  %6d icon source files named in lower case: kavconv %6.1f us per file"
              % (count, per_file))
    finally:
        shutil.rmtree(template, ignore_errors=True)
    return per_file


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--counts", default="1000,10000", help="at most 10000")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--dir", help="where the icon directories are made (default: beside the "
                        "build directory, on its disk)")
    args = parser.parse_args()
    kavconv = os.path.abspath(os.path.join(args.build, "converter", "kavconv"))
    base = os.path.abspath(args.dir or args.build)
    counts = [int(c) for c in args.counts.split(",")]
    with_mogrify = shutil.which("mogrify") is not None
    rng = random.Random(28)
    print("kavconv --to png over one directory of icons (%s), medians of %d rounds%s:"
          % (base, args.rounds, ", mogrify -format png in turn" if with_mogrify else
             "; mogrify is not installed"))
    pbm = [bench_count(kavconv, base, n, args.rounds, rng, with_mogrify) for n in counts]
    sources = [bench_lower_case_sources(kavconv, base, n, args.rounds, rng) for n in counts]
    if len(counts) > 1:
        print("  cost per file, %d against %d icons: %.2fx for PBM, %.2fx for lower-case icon "
              "sources (linear: 1x)" % (counts[-1], counts[0], pbm[-1] / pbm[0],
                                        sources[-1] / sources[0]))


if __name__ == "__main__":
    sys.exit(main())
