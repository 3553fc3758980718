#!/usr/bin/env python3
# Makes platform/builtin_text_fonts.cpp, the adapters' built-in text fonts in CP437 order, from
# the Terminus PSF1 console fonts (licence: TERMINUS-LICENSE beside this script).
# Usage: make_builtin_text_fonts.py Uni2-Terminus16.psf.gz Uni2-Terminus14.psf.gz > ../builtin_text_fonts.cpp
# The 8-line CGA font is the 16-line one with each pair of scan lines merged.
import gzip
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


def read_psf(path):
    data = gzip.open(path).read()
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
        elif g is None:
            rows = [0] * height
        else:
            rows = list(glyphs[g * height:(g + 1) * height])
        font.append(rows)
    return height, font


def write(out, name, height, font):
    out.write("const uint8_t %s[256 * %d] = {\n" % (name, height))
    for code, rows in enumerate(font):
        out.write("    " + ", ".join("0x%02x" % b for b in rows) + ",  // %d\n" % code)
    out.write("};\n\n")


def main():
    h16, font16 = read_psf(sys.argv[1])
    h14, font14 = read_psf(sys.argv[2])
    assert h16 == 16 and h14 == 14
    font8 = [[rows[2 * k] | rows[2 * k + 1] for k in range(8)] for rows in font16]
    out = sys.stdout
    out.write("// The built-in text fonts' glyph data, made by fonts/make_builtin_text_fonts.py from the\n")
    out.write("// Terminus console fonts (licence in fonts/TERMINUS-LICENSE). Do not edit by hand.\n")
    out.write('#include "platform/builtin_text_fonts.h"\n\nnamespace platform {\n\n')
    write(out, "kBuiltinFont8x16", 16, font16)
    write(out, "kBuiltinFont8x14", 14, font14)
    write(out, "kBuiltinFont8x8", 8, font8)
    out.write("}  // namespace platform\n")


main()
