#!/usr/bin/env python3
# Makes the adapters' built-in text fonts in CP437 order from the Terminus PSF1 console fonts
# (licence: TERMINUS-LICENSE beside this script): platform/pc/font_8x14.h, the one 8x14 table (the
# EGA's font, also the toolkit's built-in font and the ground of kav's title font), and
# platform/pc/builtin_text_fonts.cpp with the 8x16 and 8x8 ones.
# Usage: make_builtin_text_fonts.py [Uni2-Terminus16.psf.gz Uni2-Terminus14.psf.gz]
# The fonts default to /usr/share/consolefonts (Debian's console-setup-linux). The 8-line CGA font
# is the 16-line one with each pair of scan lines merged, its shades and box lines drawn anew.
import gzip
import os
import sys

LOW = ("\u0000\u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\u25cb\u25d9\u2642\u2640\u266a"
       "\u266b\u263c\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8\u2191\u2193\u2192\u2190"
       "\u221f\u2194\u25b2\u25bc")


def cp437_char(code):
    if code < 32:
        return LOW[code]
    if code == 127:
        return "\u2302"
    return bytes([code]).decode("cp437")


def synthesised(code, h):
    half = h // 2
    rules = {
        176: [0x88 if r % 4 == 0 else 0x22 if r % 4 == 2 else 0x00 for r in range(h)],
        177: [0xAA if r % 2 else 0x55 for r in range(h)],
        178: [0xDD if r % 2 else 0x77 for r in range(h)],
        219: [0xFF] * h,
        220: [0x00] * half + [0xFF] * (h - half),
        221: [0xF0] * h,
        222: [0x0F] * h,
        223: [0xFF] * half + [0x00] * (h - half),
        254: [0x00] * (h // 4) + [0x7C] * (h - 2 * (h // 4)) + [0x00] * (h // 4),
    }
    return rules.get(code)


# CP437 symbols the 14-line console font lacks, drawn here (rows top first).
SYMBOLS14 = {
    0x03: [0x00, 0x00, 0x00, 0x6C, 0xFE, 0xFE, 0xFE, 0x7C, 0x38, 0x10, 0x00, 0x00, 0x00, 0x00],  # heart
    0x05: [0x00, 0x00, 0x18, 0x3C, 0x3C, 0xDB, 0xFF, 0xDB, 0x18, 0x3C, 0x00, 0x00, 0x00, 0x00],  # club
    0x06: [0x00, 0x00, 0x10, 0x38, 0x7C, 0xFE, 0xFE, 0x54, 0x10, 0x38, 0x00, 0x00, 0x00, 0x00],  # spade
    0x08: [0xFF, 0xFF, 0xFF, 0xFF, 0xE7, 0xC3, 0xC3, 0xE7, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF],  # inverse bullet
    0x09: [0x00, 0x00, 0x00, 0x00, 0x3C, 0x66, 0x42, 0x66, 0x3C, 0x00, 0x00, 0x00, 0x00, 0x00],  # circle
    0x0A: [0xFF, 0xFF, 0xFF, 0xFF, 0xC3, 0x99, 0xBD, 0x99, 0xC3, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF],  # inverse circle
    0x0B: [0x00, 0x00, 0x1E, 0x06, 0x0A, 0x38, 0x6C, 0x44, 0x44, 0x6C, 0x38, 0x00, 0x00, 0x00],  # male sign
    0x0C: [0x00, 0x00, 0x38, 0x6C, 0x44, 0x44, 0x6C, 0x38, 0x10, 0x7C, 0x10, 0x00, 0x00, 0x00],  # female sign
    0x0D: [0x00, 0x00, 0x1E, 0x12, 0x1E, 0x10, 0x10, 0x10, 0x70, 0xF0, 0x60, 0x00, 0x00, 0x00],  # note
    0x0E: [0x00, 0x00, 0x7E, 0x42, 0x7E, 0x42, 0x42, 0x42, 0x4E, 0xDE, 0x8C, 0x00, 0x00, 0x00],  # two notes
    0x10: [0x00, 0x00, 0x80, 0xE0, 0xF8, 0xFE, 0xF8, 0xE0, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00],  # right pointer
    0x11: [0x00, 0x00, 0x02, 0x0E, 0x3E, 0xFE, 0x3E, 0x0E, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00],  # left pointer
    0x16: [0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFE, 0xFE, 0xFE, 0x00, 0x00, 0x00],  # black rectangle
}


# The box-drawing codes B3h-DAh by the weight of their four arms (up, down, left, right):
# 0 none, 1 single, 2 double. The console fonts lack most double lines, so every box glyph is
# drawn here by one rule, which also keeps the arms on the cell edges that the ninth dot repeats.
BOX = {
    0xB3: (1, 1, 0, 0), 0xB4: (1, 1, 1, 0), 0xB5: (1, 1, 2, 0), 0xB6: (2, 2, 1, 0),
    0xB7: (0, 2, 1, 0), 0xB8: (0, 1, 2, 0), 0xB9: (2, 2, 2, 0), 0xBA: (2, 2, 0, 0),
    0xBB: (0, 2, 2, 0), 0xBC: (2, 0, 2, 0), 0xBD: (2, 0, 1, 0), 0xBE: (1, 0, 2, 0),
    0xBF: (0, 1, 1, 0), 0xC0: (1, 0, 0, 1), 0xC1: (1, 0, 1, 1), 0xC2: (0, 1, 1, 1),
    0xC3: (1, 1, 0, 1), 0xC4: (0, 0, 1, 1), 0xC5: (1, 1, 1, 1), 0xC6: (1, 1, 0, 2),
    0xC7: (2, 2, 0, 1), 0xC8: (2, 0, 0, 2), 0xC9: (0, 2, 0, 2), 0xCA: (2, 0, 2, 2),
    0xCB: (0, 2, 2, 2), 0xCC: (2, 2, 0, 2), 0xCD: (0, 0, 2, 2), 0xCE: (2, 2, 2, 2),
    0xCF: (1, 0, 2, 2), 0xD0: (2, 0, 1, 1), 0xD1: (0, 1, 2, 2), 0xD2: (0, 2, 1, 1),
    0xD3: (2, 0, 0, 1), 0xD4: (1, 0, 0, 2), 0xD5: (0, 1, 0, 2), 0xD6: (0, 2, 0, 1),
    0xD7: (2, 2, 1, 1), 0xD8: (1, 1, 2, 2), 0xD9: (1, 0, 1, 0), 0xDA: (0, 1, 0, 1),
}


def box_glyph(arms, h, c, r):
    """Draws a box glyph 8 dots wide and h lines high; single lines run along column c and row
    r, double lines one dot either side of them."""
    up, down, left, right = arms
    dots = [[0] * 8 for _ in range(h)]

    def hline(y, x1, x2):
        for x in range(max(x1, 0), min(x2, 7) + 1):
            dots[y][x] = 1

    def vline(x, y1, y2):
        for y in range(max(y1, 0), min(y2, h - 1) + 1):
            dots[y][x] = 1

    def single_reach(a, b):
        # How far a single arm goes into the crossing of a double perpendicular pair (a, b).
        if a == 2 and b == 2:
            return -1
        if a == 2 or b == 2:
            return 1
        return 0

    # Horizontal arms.
    if left == 1:
        hline(r, 0, c + single_reach(up, down))
    if right == 1:
        hline(r, c - single_reach(up, down), 7)
    if left == 2:
        top = c - 1 if up == 2 else c if up == 1 or right == 2 else c + 1 if down == 2 else c
        bottom = c - 1 if down == 2 else c if down == 1 or right == 2 else c + 1 if up == 2 else c
        hline(r - 1, 0, top)
        hline(r + 1, 0, bottom)
    if right == 2:
        top = c + 1 if up == 2 else c if up == 1 or left == 2 else c - 1 if down == 2 else c
        bottom = c + 1 if down == 2 else c if down == 1 or left == 2 else c - 1 if up == 2 else c
        hline(r - 1, top, 7)
        hline(r + 1, bottom, 7)
    # Vertical arms.
    if up == 1:
        vline(c, 0, r + single_reach(left, right))
    if down == 1:
        vline(c, r - single_reach(left, right), h - 1)
    if up == 2:
        west = r - 1 if left == 2 else r if left == 1 or down == 2 else r + 1 if right == 2 else r
        east = r - 1 if right == 2 else r if right == 1 or down == 2 else r + 1 if left == 2 else r
        vline(c - 1, 0, west)
        vline(c + 1, 0, east)
    if down == 2:
        west = r + 1 if left == 2 else r if left == 1 or up == 2 else r - 1 if right == 2 else r
        east = r + 1 if right == 2 else r if right == 1 or up == 2 else r - 1 if left == 2 else r
        vline(c - 1, west, h - 1)
        vline(c + 1, east, h - 1)
    return [sum(bit << (7 - x) for x, bit in enumerate(row)) for row in dots]


def read_psf(path):
    try:
        data = gzip.open(path).read()
    except OSError as error:
        sys.exit("%s: %s (the Terminus console fonts come with Debian's console-setup-linux)"
                 % (path, error.strerror or error))
    if data[0:2] != b"\x36\x04":
        sys.exit("%s: not a PSF1 font" % path)
    mode, height = data[2], data[3]
    count = 512 if mode & 1 else 256
    glyphs = data[4:4 + count * height]
    table = data[4 + count * height:]
    by_char = {}
    glyph, i, in_sequence = 0, 0, False
    while i + 1 < len(table) and glyph < count:
        value = table[i] | table[i + 1] << 8
        i += 2
        if value == 0xFFFF:
            glyph, in_sequence = glyph + 1, False
        elif value == 0xFFFE:
            in_sequence = True
        elif not in_sequence:
            by_char.setdefault(chr(value), glyph)
    font = []
    for code in range(256):
        g = by_char.get(cp437_char(code))
        rule = synthesised(code, height)
        if g is None and rule is not None:
            rows = rule
        elif g is None and height == 14 and code in SYMBOLS14:
            rows = SYMBOLS14[code]
        elif g is None:
            rows = [0] * height
        else:
            rows = list(glyphs[g * height:(g + 1) * height])
        font.append(rows)
    # Where the font's own single lines run: the column of its vertical bar, the row of its
    # horizontal one.
    bar, dash = font[0xB3], font[0xC4]
    column = next(x for x in range(8) if any(row & (0x80 >> x) for row in bar))
    row = next(y for y in range(height) if dash[y] == 0xFF)
    for code, arms in BOX.items():
        font[code] = box_glyph(arms, height, column, row)
    return height, font


def write_table(out, declaration, font):
    out.write(declaration + " = {\n")
    for code, rows in enumerate(font):
        out.write("    " + ", ".join("0x%02x" % b for b in rows) + ",  // %d\n" % code)


def main():
    fonts = sys.argv[1:] or ["/usr/share/consolefonts/Uni2-Terminus%d.psf.gz" % h for h in (16, 14)]
    if len(fonts) != 2:
        sys.exit("usage: make_builtin_text_fonts.py [Uni2-Terminus16.psf.gz Uni2-Terminus14.psf.gz]")
    h16, font16 = read_psf(fonts[0])
    h14, font14 = read_psf(fonts[1])
    if (h16, h14) != (16, 14):
        sys.exit("expected a 16-line and a 14-line font, got %d and %d lines" % (h16, h14))
    font8 = [[rows[2 * k] | rows[2 * k + 1] for k in range(8)] for rows in font16]
    # The shades are patterns two lines tall: merged they would fill in, so they keep their
    # first eight lines.
    for code in (0xB0, 0xB1, 0xB2):
        font8[code] = font16[code][:8]
    for code, arms in BOX.items():
        font8[code] = box_glyph(arms, 8, 3, 3)
    platform_dir = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir)

    with open(os.path.join(platform_dir, "font_8x14.h"), "w") as out:
        out.write("// The 8x14 text font: the EGA's built-in character generator, 256 glyphs in code page 437\n")
        out.write("// order, one byte per scan line, top line first, most significant bit leftmost. Made by\n")
        out.write("// fonts/make_builtin_text_fonts.py from the Terminus console font (licence in\n")
        out.write("// fonts/TERMINUS-LICENSE). Do not edit by hand. Constant data in a header, so that fonts built\n")
        out.write("// on it can be made at compile time.\n")
        out.write("#pragma once\n\n#include <array>\n#include <cstdint>\n\nnamespace platform {\n\n")
        out.write("inline constexpr int kFont8x14Height = 14;\n\n")
        out.write("// One glyph a line.\n// clang-format off\n")
        write_table(out, "inline constexpr std::array<uint8_t, 256 * kFont8x14Height> kFont8x14", font14)
        out.write("};\n// clang-format on\n\n}  // namespace platform\n")

    with open(os.path.join(platform_dir, "builtin_text_fonts.cpp"), "w") as out:
        out.write("// The built-in 8x16 and 8x8 text fonts' glyph data, made by fonts/make_builtin_text_fonts.py\n")
        out.write("// from the Terminus console font (licence in fonts/TERMINUS-LICENSE). Do not edit by hand.\n")
        out.write('#include "platform/pc/builtin_text_fonts.h"\n\nnamespace platform {\n\n')
        out.write("// One glyph a line.\n// clang-format off\n")
        write_table(out, "const uint8_t kBuiltinFont8x16[256 * 16]", font16)
        out.write("};\n\n")
        write_table(out, "const uint8_t kBuiltinFont8x8[256 * 8]", font8)
        out.write("};\n// clang-format on\n\n}  // namespace platform\n")


main()
