#!/usr/bin/python3
"""kav in a browser, measured: the site's size (kav.wasm and kav.js, raw and gzipped), the time from
navigation to the title screen and from the key to the main screen in headless Chromium, input to
changed canvas pixels, and the CPU the page's renderer takes over 10 idle seconds.

Usage: /usr/bin/python3 bench/web_bench.py --site build-web/site [--runs 5] [--idle-seconds 10]
(make web-bench). Times come from the page's own clock: an event's timeStamp and the host's
milestone after the present that put its pixels on the canvas.
"""
import argparse
import gzip
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'web'))
from kav_browser import Browser, Keys, Site  # noqa: E402

GRID_X, GRID_Y, CELL = 105, 22, 10  # the main screen's default grid


def sizes(site):
    rows = []
    total_raw = total_gz = 0
    for name in ('kav.wasm', 'kav.js', 'index.html'):
        with open(os.path.join(site, name), 'rb') as f:
            data = f.read()
        packed = len(gzip.compress(data, 9))
        rows.append((name, len(data), packed))
        total_raw += len(data)
        total_gz += packed
    rows.append(('all', total_raw, total_gz))
    return rows


def record_inputs(b):
    """The page notes when each key and button went down, by the events' own clock."""
    b.js('''window.kavInputs = [];
            for (const kind of ["keydown", "mousedown", "mouseup"])
              window.addEventListener(kind, (e) => window.kavInputs.push(
                  {kind: kind, t: e.timeStamp}), true);''')


def first_present_after(b, t, width=None, timeout_s=5.0):
    end = time.monotonic() + timeout_s
    while time.monotonic() < end:
        for m in b.milestones():
            if m['what'] == 'present' and m['t'] >= t and (width is None or m['width'] == width):
                return m['t']
        time.sleep(0.005)
    raise AssertionError('no present after the input')


def start_times(b, url):
    b.driver.get(url)
    title = b.wait_screen(720, 400)['t']
    b.settle(0.2)
    record_inputs(b)
    b.press_key(Keys.SPACE)
    key_t = b.wait_for('the key', lambda: [i['t'] for i in b.js('return window.kavInputs')
                                          if i['kind'] == 'keydown'])[0]
    main = first_present_after(b, key_t, width=640)
    b.settle(0.2)
    return title, main - key_t


def click_latencies(b, clicks):
    """Down and up on grid cells: event to the present that shows the change."""
    latencies = []
    record_inputs(b)
    for i in range(clicks):
        column, row = i % 16, 4 + (i // 16) * 2
        b.click(GRID_X + CELL * column + 5, GRID_Y + CELL * row + 5)
        b.settle(0.1)
        downs = [x['t'] for x in b.js('return window.kavInputs') if x['kind'] == 'mousedown']
        latencies.append(first_present_after(b, downs[-1]) - downs[-1])
    return latencies


def process_tree(root):
    children = {}
    for pid in os.listdir('/proc'):
        if not pid.isdigit():
            continue
        try:
            with open(f'/proc/{pid}/stat') as f:
                fields = f.read().rsplit(')', 1)[1].split()
            children.setdefault(int(fields[1]), []).append(int(pid))
        except OSError:
            continue
    found, todo = [], [root]
    while todo:
        pid = todo.pop()
        found.append(pid)
        todo.extend(children.get(pid, []))
    return found


def cmdline(pid):
    try:
        with open(f'/proc/{pid}/cmdline', 'rb') as f:
            return f.read().replace(b'\0', b' ').decode(errors='replace')
    except OSError:
        return ''


def cpu_ns(pids):
    """Time on a CPU of every thread of these processes, in nanoseconds (schedstat)."""
    total = 0
    for pid in pids:
        try:
            for task in os.listdir(f'/proc/{pid}/task'):
                with open(f'/proc/{pid}/task/{task}/schedstat') as f:
                    total += int(f.read().split()[0])
        except OSError:
            continue
    return total


def idle_cpu(b, seconds):
    everything = process_tree(b.driver.service.process.pid)
    renderers = [p for p in everything if '--type=renderer' in cmdline(p)]
    before = cpu_ns(renderers), cpu_ns(everything)
    start = time.monotonic()
    time.sleep(seconds)
    elapsed = time.monotonic() - start
    after = cpu_ns(renderers), cpu_ns(everything)
    return [(a - b_) / (elapsed * 1e9) * 100 for a, b_ in zip(after, before)]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('--site', required=True)
    parser.add_argument('--runs', type=int, default=5)
    parser.add_argument('--clicks', type=int, default=32)
    parser.add_argument('--idle-seconds', type=float, default=10.0)
    args = parser.parse_args()

    print('size (bytes)        raw      gzip -9')
    for name, raw, packed in sizes(args.site):
        print(f'  {name:<12} {raw:>10} {packed:>10}')

    site = Site(args.site)
    b = Browser()
    try:
        titles, mains = [], []
        for _ in range(args.runs):
            title, main = start_times(b, site.url)
            titles.append(title)
            mains.append(main)
        print(f'navigation to title screen drawn: median {statistics.median(titles):.0f} ms '
              f'(runs: {", ".join(f"{t:.0f}" for t in titles)})')
        print(f'key on the title screen to main screen drawn: median {statistics.median(mains):.0f} ms '
              f'(runs: {", ".join(f"{t:.0f}" for t in mains)})')
        print(f'navigation to main screen, the key pressed at once: median '
              f'{statistics.median(t + m for t, m in zip(titles, mains)):.0f} ms')
        clicks = click_latencies(b, args.clicks)
        print(f'button down on a grid cell to changed canvas pixels: median '
              f'{statistics.median(clicks):.1f} ms, max {max(clicks):.1f} ms ({len(clicks)} clicks)')
    finally:
        b.close()
    # Idle, each in a browser of its own that made one navigation (pages left behind by earlier
    # ones are still being taken down): kav's main screen after some clicks, and a blank page.
    for what in ('the main screen', 'a blank page'):
        b = Browser()
        try:
            if what == 'a blank page':
                b.driver.get('about:blank')
            else:
                start_times(b, site.url)
                click_latencies(b, 8)
            time.sleep(5)  # the last work done: a present, the wasm compiler's tier-up of hot code
            renderer, browser = idle_cpu(b, args.idle_seconds)
            print(f'idle over {args.idle_seconds:.0f} s on {what}: renderer {renderer:.2f}% CPU, '
                  f'all of Chromium {browser:.2f}%')
        finally:
            b.close()
    site.close()


if __name__ == '__main__':
    main()
