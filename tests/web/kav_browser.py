"""kav's site in a real browser: the site served on 127.0.0.1, a headless Chromium driven through
WebDriver with presses of human length, and what its canvas shows read back as screen pixels.
Shared by tests/web/web_test.py and bench/web_bench.py; Debian's Selenium runs under /usr/bin/python3.
"""
import base64
import functools
import http.server
import os
import shutil
import tempfile
import threading
import time

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.actions.mouse_button import MouseButton
from selenium.webdriver.common.keys import Keys

PRESS_S = 0.09  # how long a person holds a key or a button
STEP_S = 0.015  # between two mouse moves of a stroke

# The 16 colours of the EGA/VGA palette, as the adapter shows them, by index.
VGA_PALETTE = [
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
]


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{'.wasm': 'application/wasm', '.js': 'text/javascript'})

    def log_message(self, *args):
        pass


class Site:
    """The static site served on a free port of 127.0.0.1 until close()."""

    def __init__(self, folder):
        for name in ('index.html', 'kav.js', 'kav.wasm'):
            if not os.path.isfile(os.path.join(folder, name)):
                raise SystemExit(f'{folder}/{name} is missing: run make web first')
        handler = functools.partial(QuietHandler, directory=folder)
        self.server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
        self.url = f'http://127.0.0.1:{self.server.server_port}/'
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


def find_program(setting, *names):
    chosen = os.environ.get(setting)
    if chosen:
        return chosen
    for name in names:
        path = shutil.which(name)
        if path:
            return path
    raise SystemExit(f'none of {", ".join(names)} is on PATH (or set {setting}); '
                     'scripts/install-deps web installs them')


class Browser:
    """A headless Chromium of its own (a fresh profile), its window the given size in CSS pixels."""

    def __init__(self, width=1600, height=1250, download_dir=None):
        self.profile = tempfile.mkdtemp(prefix='kav-chromium.')
        options = Options()
        options.binary_location = find_program('KAV_CHROMIUM', 'chromium', 'chromium-browser')
        for flag in ('--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                     '--disable-background-networking', '--disable-component-update',
                     '--disable-sync', '--force-device-scale-factor=1',
                     f'--window-size={width},{height}', f'--user-data-dir={self.profile}'):
            options.add_argument(flag)
        # Chromium's sandbox refuses to start as root; for everyone else it stays on.
        if os.geteuid() == 0:
            options.add_argument('--no-sandbox')
        if download_dir:
            options.add_experimental_option('prefs', {
                'download.default_directory': download_dir,
                'download.prompt_for_download': False,
            })
        options.set_capability('goog:loggingPrefs', {'browser': 'ALL'})
        service = Service(find_program('KAV_CHROMEDRIVER', 'chromedriver'))
        self.driver = webdriver.Chrome(service=service, options=options)
        if download_dir:
            self.driver.execute_cdp_cmd('Page.setDownloadBehavior',
                                        {'behavior': 'allow', 'downloadPath': download_dir})

    def close(self):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)

    # ---- What the page shows -----------------------------------------------------------------

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def milestones(self):
        return self.js('return Module.kavPage ? Module.kavPage.milestones : []') or []

    def wait_for(self, what, check, timeout_s=10.0):
        end = time.monotonic() + timeout_s
        while True:
            value = check()
            if value:
                return value
            if time.monotonic() > end:
                raise AssertionError(f'timed out waiting for {what}')
            time.sleep(0.02)

    def wait_screen(self, width, height, after=0.0, timeout_s=10.0):
        """Waits for a present of a width x height screen after `after` (ms since navigation)."""
        def presented():
            return [m for m in self.milestones() if m['what'] == 'present' and
                    m['width'] == width and m['height'] == height and m['t'] > after]
        return self.wait_for(f'a {width}x{height} screen', presented, timeout_s)[0]

    def settle(self, quiet_s=0.25, timeout_s=10.0):
        """Waits until the program has presented nothing new for quiet_s."""
        end = time.monotonic() + timeout_s
        count = len(self.milestones())
        quiet_from = time.monotonic()
        while time.monotonic() < end:
            time.sleep(0.03)
            now = len(self.milestones())
            if now != count:
                count, quiet_from = now, time.monotonic()
            elif time.monotonic() - quiet_from >= quiet_s:
                return
        raise AssertionError('the page kept presenting')

    def canvas_size(self):
        return tuple(self.js('const c = document.getElementById("canvas"); return [c.width, c.height]'))

    def canvas_rgb(self):
        """The canvas's pixels as 0xRRGGBB, row by row, and its size."""
        encoded = self.js('''
            const c = document.getElementById("canvas");
            const d = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
            let s = "";
            for (let i = 0; i < d.length; i += 8192)
              s += String.fromCharCode.apply(null, d.subarray(i, i + 8192));
            return [c.width, c.height, btoa(s)];''')
        width, height, data = encoded
        raw = base64.b64decode(data)
        pixels = [raw[i] << 16 | raw[i + 1] << 8 | raw[i + 2] for i in range(0, len(raw), 4)]
        return width, height, pixels

    def save_canvas_png(self, path):
        data = self.js('return document.getElementById("canvas").toDataURL("image/png")')
        with open(path, 'wb') as out:
            out.write(base64.b64decode(data.split(',', 1)[1]))

    # ---- Input as a person gives it ----------------------------------------------------------

    def screen_point(self, x, y):
        """The viewport point (CSS pixels) in the middle of screen pixel (x, y)."""
        r = self.js('const r = document.getElementById("canvas").getBoundingClientRect();'
                    'const c = document.getElementById("canvas");'
                    'return [r.left, r.top, r.width / c.width, r.height / c.height]')
        return int(r[0] + (x + 0.5) * r[2]), int(r[1] + (y + 0.5) * r[3])

    def press_key(self, key, *modifiers):
        chain = ActionChains(self.driver)
        for m in modifiers:
            chain.key_down(m)
        chain.key_down(key).pause(PRESS_S).key_up(key)
        for m in reversed(modifiers):
            chain.key_up(m)
        chain.pause(PRESS_S).perform()

    def type_text(self, text):
        for ch in text:
            self.press_key(ch)

    def stroke(self, points):
        """Left button down at the first screen point, through the others, up at the last."""
        builder = ActionBuilder(self.driver, duration=0)
        mouse = builder.pointer_action
        x, y = self.screen_point(*points[0])
        mouse.move_to_location(x, y)
        mouse.pause(STEP_S)
        mouse.pointer_down(MouseButton.LEFT)
        for px, py in points[1:]:
            x, y = self.screen_point(px, py)
            mouse.move_to_location(x, y)
            mouse.pause(STEP_S)
        mouse.pause(PRESS_S)
        mouse.pointer_up(MouseButton.LEFT)
        builder.perform()

    def move_to(self, x, y):
        builder = ActionBuilder(self.driver, duration=0)
        builder.pointer_action.move_to_location(*self.screen_point(x, y))
        builder.perform()

    def click(self, x, y):
        self.stroke([(x, y)])


__all__ = ['Browser', 'Site', 'Keys', 'VGA_PALETTE', 'PRESS_S']
