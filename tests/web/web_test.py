#!/usr/bin/python3
"""kav's site in a headless Chromium, worked as a person works it: the title screen passed by a key,
two strokes drawn and the canvas checked against the headless host's golden of the same screen,
Ctrl+S under a typed name, the page reloaded and the icon loaded again, the file downloaded and its
bytes compared with what kavconv (the desktop build's writer) writes for the same icon, and the
program's end on the page.

Usage: /usr/bin/python3 tests/web/web_test.py --site build-web/site --kavconv build/converter/kavconv
"""
import argparse
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from kav_browser import Browser, Keys, Site, VGA_PALETTE  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
GOLDENS = os.path.join(HERE, '..', 'editor', 'goldens')
BAND_ROWS = 16

# The main screen's default layout: the grid's corner, and a cell's size.
GRID_X, GRID_Y, CELL = 105, 22, 10
# The strokes of the editor's GoldenStrokes test (tests/editor/golden_test.cpp), as cells.
STROKES = [((2, 10), (13, 10)), ((7, 11), (7, 20))]


def cell_point(column, row):
    return GRID_X + CELL * column + CELL // 2, GRID_Y + CELL * row + CELL // 2


def stroke_cells():
    cells = set()
    for (c1, r1), (c2, r2) in STROKES:
        for c in range(min(c1, c2), max(c1, c2) + 1):
            for r in range(min(r1, r2), max(r1, r2) + 1):
                cells.add((c, r))
    return cells


def stroke_points(start, end, step_px=2):
    """A hand's path from one cell's middle to another's, a few pixels a move."""
    (x1, y1), (x2, y2) = cell_point(*start), cell_point(*end)
    steps = max(abs(x2 - x1), abs(y2 - y1)) // step_px
    return [(x1 + (x2 - x1) * i // steps, y1 + (y2 - y1) * i // steps) for i in range(steps + 1)]


def write_icon(cells, folder, name, kavconv):
    """The icon whose set pixels are `cells`, written by the desktop build's kavconv from a PBM
    bitmap, byte for byte as kav saves it."""
    rows = [' '.join('1' if (c, r) in cells else '0' for c in range(16)) for r in range(32)]
    pbm = os.path.join(folder, name + '.pbm')
    with open(pbm, 'w') as f:
        f.write('P1\n16 32\n' + '\n'.join(rows) + '\n')
    icon = os.path.join(folder, name.upper() + '.C')
    subprocess.run([kavconv, pbm, icon], check=True)
    with open(icon, 'rb') as f:
        return icon, f.read()


def palette_indices(pixels):
    index_of = {rgb: i for i, rgb in enumerate(VGA_PALETTE)}
    indices = []
    for p in pixels:
        if p not in index_of:
            raise AssertionError(f'the canvas shows #{p:06x}, which is none of the 16 colours')
        indices.append(index_of[p])
    return indices


def band_digests(indices, width, height):
    """FNV-1a over each band of 16 rows, as the editor's goldens are kept."""
    digests = []
    for top in range(0, height, BAND_ROWS):
        h = 1469598103934665603
        for y in range(top, min(top + BAND_ROWS, height)):
            for x in range(width):
                h ^= indices[y * width + x]
                h = (h * 1099511628211) & 0xFFFFFFFFFFFFFFFF
        digests.append(f'{h:016x}')
    return digests


class WebTest:
    def __init__(self, args):
        self.args = args
        self.work = tempfile.mkdtemp(prefix='kav-web-test.')
        self.downloads = os.path.join(self.work, 'downloads')
        os.mkdir(self.downloads)
        self.site = Site(args.site)
        self.browser = Browser(download_dir=self.downloads)
        self.b = self.browser

    def close(self):
        self.browser.close()
        self.site.close()

    def start_to_main_screen(self):
        """Navigation, the title screen, a key, the main screen."""
        self.b.driver.get(self.site.url)
        self.b.wait_screen(720, 400)
        assert self.b.driver.title == 'KAV', f'title {self.b.driver.title!r}'
        icon = self.b.js('return document.getElementById("icon").href')
        assert icon.startswith('data:image/png'), f'the page\'s icon is {icon[:40]!r}'
        self.b.settle()
        self.b.press_key(Keys.SPACE)
        self.b.wait_screen(640, 480)
        self.b.settle()

    def screen_indices(self):
        width, height, pixels = self.b.canvas_rgb()
        return width, height, palette_indices(pixels)

    def give_files(self, paths):
        """Files chosen in the page's "Open a file from this computer" picker."""
        driver = self.b.driver
        root = driver.execute_cdp_cmd('DOM.getDocument', {})['root']['nodeId']
        node = driver.execute_cdp_cmd('DOM.querySelector', {'nodeId': root, 'selector': '#open'})
        driver.execute_cdp_cmd('DOM.setFileInputFiles', {'nodeId': node['nodeId'], 'files': paths})

    def listed(self):
        """The names in the page's list of kept files."""
        return self.b.js('return [...document.querySelectorAll("#file-list a")]'
                         '.map(a => a.textContent)')

    def file_command(self, letter, name):
        """File menu by keyboard (Alt+F, the entry's letter), then a name typed into the dialog."""
        self.b.press_key('f', Keys.ALT)
        self.b.settle()
        self.b.press_key(letter)
        self.b.settle()
        self.b.type_text(name)
        self.b.press_key(Keys.ENTER)
        self.b.settle()

    def cell_colours(self, indices, width):
        colours = {}
        for c in range(16):
            for r in range(32):
                x, y = cell_point(c, r)
                colours[(c, r)] = indices[y * width + x]
        return colours

    def check_grid(self, indices, width, drawn=None):
        """The grid shows exactly the drawn cells (the strokes') in one colour, all others in
        another."""
        colours = self.cell_colours(indices, width)
        drawn = stroke_cells() if drawn is None else drawn
        ink = {colours[c] for c in drawn}
        paper = {colours[c] for c in colours if c not in drawn}
        assert len(ink) == 1 and len(paper) == 1 and ink != paper, \
            f'grid: stroke cells in {sorted(ink)}, the others in {sorted(paper)}'

    # ---- The steps ---------------------------------------------------------------------------

    def test_strokes_match_golden(self):
        self.start_to_main_screen()
        for start, end in STROKES:
            self.b.stroke(stroke_points(start, end))
        self.b.settle()
        width, height, indices = self.screen_indices()
        assert (width, height) == (640, 480), f'canvas {width}x{height}'
        # Shown at a whole-number scale, crisp, with the program's pointer as the mouse cursor.
        shown = self.b.js('const c = document.getElementById("canvas"); const s = getComputedStyle(c);'
                          'return [c.getBoundingClientRect().width, c.getBoundingClientRect().height,'
                          ' s.imageRendering, s.cursor]')
        assert shown[0] == 2 * width and shown[1] == 2 * height, f'canvas shown at {shown[:2]}'
        assert shown[2] == 'pixelated', f'image-rendering {shown[2]}'
        assert shown[3].startswith('url("data:image/png'), f'cursor {shown[3]}'
        with open(os.path.join(GOLDENS, 'main_screen_strokes.digest')) as f:
            expected = f.read().split()
        actual = band_digests(indices, width, height)
        differing = [f'{i * BAND_ROWS}-{i * BAND_ROWS + BAND_ROWS - 1}'
                     for i, (a, e) in enumerate(zip(actual, expected)) if a != e]
        if differing or len(actual) != len(expected):
            seen = os.path.join(self.work, 'canvas.png')
            self.b.save_canvas_png(seen)
            raise AssertionError(f'canvas differs from main_screen_strokes in rows '
                                 f'{" ".join(differing)}; the canvas: {seen}')
        self.check_grid(indices, width)
        self.drawn = indices

    def test_save_under_typed_name(self):
        self.b.press_key('s', Keys.CONTROL)
        self.b.settle()
        self.b.type_text('smile')
        self.b.press_key(Keys.ENTER)
        self.b.wait_for('the title with the saved name',
                        lambda: self.b.driver.title == 'KAV - SMILE.C')
        self.b.wait_for('SMILE.C in the page\'s file list', lambda: 'SMILE.C' in self.listed())
        # Kept in IndexedDB, not only in the page's memory.
        self.b.wait_for('the files kept', lambda: any(
            m['what'] == 'kept' for m in self.b.milestones()))

    def test_reload_and_load(self):
        self.b.driver.refresh()
        self.start_to_main_screen()
        width, _, indices = self.screen_indices()
        colours = self.cell_colours(indices, width)
        assert len(set(colours.values())) == 1, 'a fresh main screen shows a drawn grid'
        self.file_command('l', 'smile')
        self.b.wait_for('the loaded icon\'s name in the title',
                        lambda: self.b.driver.title == 'KAV - SMILE.C')
        self.b.settle()
        width, _, indices = self.screen_indices()
        self.check_grid(indices, width)
        assert self.cell_colours(indices, width) == self.cell_colours(self.drawn, width), \
            'the loaded icon shows in other colours than it was drawn in'

    def test_download_matches_desktop_writer(self):
        links = self.b.driver.find_elements('css selector', '#file-list a')
        link = next(a for a in links if a.text == 'SMILE.C')
        link.click()
        path = os.path.join(self.downloads, 'SMILE.C')
        self.b.wait_for('the download', lambda: os.path.isfile(path) and os.path.getsize(path) > 0)
        time.sleep(0.2)  # a download in progress has a .crdownload name until it is whole
        with open(path, 'rb') as f:
            downloaded = f.read()
        reference_dir = os.path.join(self.work, 'desktop')
        os.mkdir(reference_dir)
        _, reference = write_icon(stroke_cells(), reference_dir, 'smile', self.args.kavconv)
        assert downloaded == reference, \
            f'the download ({len(downloaded)} bytes) differs from the desktop\'s SMILE.C ' \
            f'({len(reference)} bytes); both in {self.work}'

    def test_open_from_computer(self):
        """A file given to the page's file picker is copied in, and File, Load finds it."""
        diagonal = {(c, 2 * c + r) for c in range(16) for r in range(2)}
        folder = os.path.join(self.work, 'computer')
        os.mkdir(folder)
        icon, _ = write_icon(diagonal, folder, 'heart', self.args.kavconv)
        self.give_files([icon])
        self.b.wait_for('HEART.C in the page\'s file list', lambda: 'HEART.C' in self.listed())
        self.file_command('l', 'heart')
        self.b.wait_for('HEART.C in the title', lambda: self.b.driver.title == 'KAV - HEART.C')
        self.b.settle()
        width, _, indices = self.screen_indices()
        self.check_grid(indices, width, diagonal)

    def test_png_refused_with_reason(self):
        """A page loads no libpng: a PNG picture is refused in a box, and kav goes on as it was."""
        folder = os.path.join(self.work, 'computer')
        png = os.path.join(folder, 'heart.png')
        subprocess.run([self.args.kavconv, os.path.join(folder, 'HEART.C'), png], check=True)
        self.give_files([png])
        self.b.wait_for('heart.png in the page\'s file list', lambda: 'heart.png' in self.listed())
        before = self.screen_indices()[2]
        self.file_command('l', 'heart.png')
        assert self.screen_indices()[2] != before, 'no box for the PNG'
        self.b.press_key(Keys.ENTER)
        self.b.settle()
        assert self.screen_indices()[2] == before, 'the screen is not as it was after the box'
        assert self.b.driver.title == 'KAV - HEART.C', f'title {self.b.driver.title!r}'
        said = self.b.js('return document.getElementById("console").textContent')
        assert not said, f'the page says {said!r}'

    def test_keyboard_pointer_shows(self):
        """The arrows move the program's pointer; a page cannot move the mouse, so the pointer's
        picture stands there until the mouse moves."""
        def mouse_cursor_back():
            return self.b.js('return document.getElementById("pointer").hidden &&'
                             ' document.getElementById("canvas").style.cursor.startsWith("url(")')
        self.b.move_to(600, 400)
        self.b.wait_for('the mouse cursor', mouse_cursor_back)
        for _ in range(3):
            self.b.press_key(Keys.ARROW_DOWN)
        self.b.settle()
        shown = self.b.js('const p = document.getElementById("pointer");'
                          'return [p.hidden, document.getElementById("canvas").style.cursor]')
        assert not shown[0], 'the keyboard pointer is not shown'
        assert shown[1] == 'none', f'the mouse cursor shows beside it ({shown[1]})'
        self.b.move_to(610, 400)
        self.b.wait_for('the mouse cursor back', mouse_cursor_back)

    def test_save_outside_kept_folder_refused(self):
        """A save anywhere but the kept folder would be lost at the next reload: it is refused in
        the critical-error box, as a read-only directory's is on the desktop."""
        def red_pixels():
            return self.screen_indices()[2].count(4)
        before = red_pixels()
        self.file_command('v', '/tmp/frog')
        assert red_pixels() > before + 1000, 'no critical-error box for a save into /tmp'
        self.b.press_key(Keys.ENTER)
        self.b.settle()
        assert red_pixels() == before, 'the critical-error box stays'
        names = self.b.js('return FS.readdir("/tmp")')
        assert 'FROG.C' not in names, 'FROG.C was written into the page\'s memory'

    def test_second_tab_refused(self):
        """Two kavs in one browser would each write their own view of the kept folder over the
        other's: a second tab says so and does not start."""
        driver = self.b.driver
        first = driver.current_window_handle
        driver.switch_to.new_window('tab')
        try:
            driver.get(self.site.url)
            self.b.wait_for('the refusal', lambda: any(
                m['what'] == 'refused' for m in self.b.milestones()))
            said = self.b.js('return document.getElementById("console").textContent')
            assert 'already open in another tab' in said, f'the second tab says {said!r}'
            assert not any(m['what'] == 'present' for m in self.b.milestones()), \
                'the second tab started kav'
        finally:
            driver.close()
            driver.switch_to.window(first)

    def test_clipboard_carries_text_pictures(self):
        """A selection copied with Ctrl+Insert is a text picture in the browser's clipboard, and a
        text picture put there by another program pastes at the cell under the pointer."""
        driver = self.b.driver
        driver.execute_cdp_cmd('Browser.grantPermissions', {
            'origin': self.site.url.rstrip('/'),
            'permissions': ['clipboardReadWrite', 'clipboardSanitizedWrite']})
        self.b.type_text('s')  # the select tool
        self.b.stroke(stroke_points((0, 0), (2, 1)))
        self.b.settle()
        self.b.press_key(Keys.INSERT, Keys.CONTROL)
        self.b.settle()
        read = 'navigator.clipboard.readText().then(arguments[0], () => arguments[0](null))'
        got = driver.execute_async_script(read)
        assert got is not None and got.strip() == '#..\n#..', f'the clipboard holds {got!r}'
        self.b.press_key(Keys.ESCAPE)
        self.b.settle()
        driver.execute_async_script(
            'navigator.clipboard.writeText("#.#\\n.#.\\n").then(arguments[0], arguments[0])')
        self.b.move_to(*cell_point(8, 10))
        self.b.press_key(Keys.INSERT, Keys.SHIFT)
        self.b.settle()
        width, _, indices = self.screen_indices()
        colours = self.cell_colours(indices, width)
        ink, paper = colours[(1, 2)], colours[(15, 0)]  # a heart cell, an empty one
        shown = [colours[c] for c in ((8, 10), (10, 10), (9, 11), (9, 10), (8, 11))]
        assert shown == [ink, ink, ink, paper, paper], f'the pasted cells show {shown}'

    def test_unsaved_work_is_offered_back(self):
        """Unsaved work outlives the page: after a reload its recovery copy, kept in the
        browser's storage, is offered, and RECOVER brings the drawing back as unsaved work."""
        self.b.press_key(Keys.ESCAPE)  # a pasted selection dropped
        self.b.press_key('p')
        self.b.settle()
        self.b.stroke(stroke_points((0, 25), (15, 25)))
        self.b.settle()
        time.sleep(1.5)  # the copy is written at the pass's end, kept before the next wait
        width, _, indices = self.screen_indices()
        before = self.cell_colours(indices, width)
        assert len({before[(c, 25)] for c in range(16)}) == 1, 'the stroke did not draw a row'
        self.b.js('setTimeout(() => location.reload(), 0)')
        try:  # the page asks before unsaved work goes
            self.b.wait_for('the question before the page goes', lambda: self.b.driver.switch_to.alert,
                            timeout_s=3)
            self.b.driver.switch_to.alert.accept()
        except Exception:
            pass
        self.start_to_main_screen()
        self.b.stroke([(143, 130), (143, 130)])  # the offer's RECOVER
        self.b.settle()
        width, _, indices = self.screen_indices()
        assert self.cell_colours(indices, width) == before, 'the recovered icon differs'
        assert self.b.driver.title.endswith('*'), f'title {self.b.driver.title!r}: not unsaved'

    def test_end_says_bye(self):
        self.b.press_key('f', Keys.ALT)
        self.b.settle()
        self.b.press_key('x')
        self.b.settle()
        self.b.press_key('d')  # DON'T SAVE the pasted picture
        self.b.wait_for('BYE... on the page', lambda: 'BYE...' in self.b.js(
            'return document.getElementById("console").textContent'))
        assert not self.b.js('return document.getElementById("canvas").offsetParent'), \
            'the screen still stands after the end'
        # Nothing in the page's own console but what kav says.
        problems = [e['message'] for e in self.b.driver.get_log('browser')
                    if e['level'] == 'SEVERE']
        assert not problems, 'the browser reported: ' + '; '.join(problems)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('--site', required=True)
    parser.add_argument('--kavconv', required=True)
    args = parser.parse_args()
    test = WebTest(args)
    steps = [name for name in dir(WebTest) if name.startswith('test_')]
    steps.sort(key=lambda name: WebTest.__dict__[name].__code__.co_firstlineno)
    passed = failed = 0
    try:
        for name in steps:
            started = time.monotonic()
            try:
                getattr(test, name)()
            except Exception as error:  # each step stands on the ones before it
                failed += 1
                shot = os.path.join(test.work, name + '.png')
                try:
                    test.b.driver.save_screenshot(shot)
                except Exception:
                    shot = 'none'
                print(f'FAIL {name}: {error} (screenshot {shot})')
                break
            passed += 1
            print(f'ok   {name} ({time.monotonic() - started:.1f} s)')
    finally:
        test.close()
    skipped = len(steps) - passed - failed
    print(f'web: {passed} passed, {failed} failed' + (f', {skipped} skipped' if skipped else ''))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
