#!/usr/bin/env python3
"""Writes the seeds of the PSF font (plain and gzipped), path rule, glyphin and file dialog
fuzzers into fuzz/seeds/<fuzzer>/.

The fonts are made here (glyph bytes from a formula, no font of anyone else's), in the shapes
real console fonts have: PSF1 with 256 and 512 glyphs, PSF2 up to 512 glyphs of 16 x 32 (the
size of the largest Linux console fonts, about 33 KB), with and without a Unicode table.
Run it from anywhere; it replaces the files it makes and leaves others alone.
"""
import gzip
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
SEEDS = os.path.join(HERE, "seeds")
SMILE = os.path.join(HERE, "..", "tests", "fixtures", "icon", "SMILE.C")


def glyphs(count, glyph_bytes):
    return bytes((i * 37 + 11) % 253 + 1 for i in range(count * glyph_bytes))


def psf1(height, glyphs512=False, unicode_table=b""):
    count = 512 if glyphs512 else 256
    mode = (1 if glyphs512 else 0) | (2 if unicode_table else 0)
    return bytes([0x36, 0x04, mode, height]) + glyphs(count, height) + unicode_table


def psf2(width, height, count, unicode_table=b"", header_size=32):
    glyph_bytes = height * ((width + 7) // 8)
    header = struct.pack("<4s7I", b"\x72\xb5\x4a\x86", 0, header_size, 1 if unicode_table else 0,
                         count, glyph_bytes, height, width)
    return header + b"\x5a" * (header_size - 32) + glyphs(count, glyph_bytes) + unicode_table


def psf1_table(count):
    # one Unicode value per glyph, each list ended by 0xFFFF
    return b"".join(struct.pack("<HH", 0x20 + g, 0xFFFF) for g in range(count))


def psf2_table(count):
    # UTF-8 sequences per glyph, each list ended by 0xFF
    return b"".join(chr(0x20 + g).encode() + b"\xff" for g in range(count))


def write(fuzzer, name, data):
    folder = os.path.join(SEEDS, fuzzer)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


fonts = {
    "psf1_256_8x16": psf1(16),
    "psf1_512_8x14_unicode": psf1(14, True, psf1_table(512)),
    "psf2_256_8x16": psf2(8, 16, 256),
    "psf2_512_16x32_unicode": psf2(16, 32, 512, psf2_table(512)),
    "psf2_512_12x24_long_header": psf2(12, 24, 512, header_size=40),
    "psf2_228_6x12_narrow": psf2(6, 12, 228),
}
for name, data in fonts.items():
    write("fuzz_psf_font", name + ".psf", data)

# Gzipped as Debian ships its console fonts; one in two members, as `cat a.gz b.gz` makes.
for name in ("psf1_256_8x16", "psf1_512_8x14_unicode", "psf2_512_16x32_unicode"):
    write("fuzz_gzip_font", name + ".psf.gz", gzip.compress(fonts[name], 9, mtime=0))
half = len(fonts["psf2_256_8x16"]) // 2
write("fuzz_gzip_font", "psf2_256_8x16_two_members.psf.gz",
      gzip.compress(fonts["psf2_256_8x16"][:half], 9, mtime=0) +
      gzip.compress(fonts["psf2_256_8x16"][half:], 9, mtime=0))

with open(SMILE, "rb") as f:
    icon = f.read()


def glyphin_input(choice, icon_bytes, font):
    return bytes([choice]) + struct.pack("<H", len(icon_bytes)) + icon_bytes + font


write("fuzz_glyphin", "font_file_psf2_8x16", glyphin_input(1, icon, fonts["psf2_256_8x16"]))
write("fuzz_glyphin", "font_file_psf2_16x32", glyphin_input(1, icon, fonts["psf2_512_16x32_unicode"]))
write("fuzz_glyphin", "font_file_psf1", glyphin_input(1, icon, fonts["psf1_256_8x16"]))
write("fuzz_glyphin", "console_psf2_12x24", glyphin_input(5, icon, fonts["psf2_512_12x24_long_header"]))
write("fuzz_glyphin", "two_arguments", glyphin_input(2, icon, fonts["psf1_256_8x16"]))
write("fuzz_glyphin", "name_with_escapes", glyphin_input(3, b"\x1b]0;title\x07\x9b\xc2\x9b.c", b""))

paths = {
    "dos_path": b"C:\\ICONS\\SMILE.ICO",
    "leading_blanks": b"  \ticons/bird",
    "long_name": b"longfilename.txt",
    "dots": b"a.b.c.d",
    "hidden": b"dir/.x",
    "drive_only": b"C:",
    "unc": b"\\\\server\\share\\x.c",
    "utf8_cut": "ca\u00e9\u00e9\u00e9\u00e9\u00e9.c".encode(),
}
for name, data in paths.items():
    write("fuzz_icon_path", name, data)

# The file dialog's helpers: byte 0 picks the helper, a zero byte parts the two texts.
dialog = {
    "mask_star": b"\x00*x.c\x00*.C",
    "mask_question": b"\x00smile.c\x00SM?LE.*",
    "mask_every": b"\x00noext\x00*.*",
    "pattern_backslash": b"\x01/home/me/icons\\*.C",
    "pattern_relative": b"\x01sub/../*.TXT",
    "path_typed": b"\x02icons\x00  ../frog.c  ",
    "path_absolute": b"\x02icons\x00\\tmp\\x.c",
    "name_listed": b"\x03odd\\name.c\x00odd\\name.c",
    "name_no_name_part": b"\x03x.c\x00.x",
    "name_blanks": b"\x03x.c\x00   ",
    "name_mask": b"\x03x.c\x00../*.C",
}
for name, data in dialog.items():
    write("fuzz_file_dialog_paths", name, data)
