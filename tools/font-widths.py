#!/usr/bin/env python3
"""Writes the advance widths of the preview's fonts as C++ tables.

The server measures texts (AutoFit, Range.Text, the print preview's fitting) with the widths
of the fonts the preview draws with: for each font a sheet names, the installed font of the
same widths that stands for it (textwidth/font_faces.h). Run it where those fonts are
installed (the packages of tools/packages/run/preview.txt) and commit what it prints:

    tools/font-widths.py > spreadsheet/textwidth/font_widths.cpp
"""
import struct
import subprocess
import sys

FIRST, LAST = 0x20, 0x24F  # Basic Latin to Latin Extended-B
EXTRA = list(range(0x2010, 0x2027)) + [0x20AC, 0x2122]  # dashes, quotes, bullets, euro, trade mark


def tables(data):
    count = struct.unpack_from(">H", data, 4)[0]
    found = {}
    for i in range(count):
        tag, _, offset, length = struct.unpack_from(">4sIII", data, 12 + 16 * i)
        found[tag.decode()] = data[offset:offset + length]
    return found


def glyph_of(cmap):
    """Code point -> glyph from the Unicode BMP subtable (format 4)."""
    count = struct.unpack_from(">H", cmap, 2)[0]
    for i in range(count):
        platform, encoding, offset = struct.unpack_from(">HHI", cmap, 4 + 8 * i)
        if (platform, encoding) in ((3, 1), (0, 3)) and struct.unpack_from(">H", cmap, offset)[0] == 4:
            break
    else:
        sys.exit("no Unicode BMP character map")
    sub = cmap[offset:]
    segments = struct.unpack_from(">H", sub, 6)[0] // 2
    ends = struct.unpack_from(">%dH" % segments, sub, 14)
    starts = struct.unpack_from(">%dH" % segments, sub, 16 + 2 * segments)
    deltas = struct.unpack_from(">%dh" % segments, sub, 16 + 4 * segments)
    range_at = 16 + 6 * segments
    ranges = struct.unpack_from(">%dH" % segments, sub, range_at)
    mapping = {}
    for s in range(segments):
        for code in range(starts[s], ends[s] + 1):
            if code == 0xFFFF:
                continue
            if ranges[s] == 0:
                glyph = (code + deltas[s]) & 0xFFFF
            else:
                at = range_at + 2 * s + ranges[s] + 2 * (code - starts[s])
                glyph = struct.unpack_from(">H", sub, at)[0]
                glyph = (glyph + deltas[s]) & 0xFFFF if glyph else 0
            mapping[code] = glyph
    return mapping


def widths(path):
    t = tables(open(path, "rb").read())
    units = struct.unpack_from(">H", t["head"], 18)[0]
    metrics = struct.unpack_from(">H", t["hhea"], 34)[0]
    advances = [struct.unpack_from(">H", t["hmtx"], 4 * i)[0] for i in range(metrics)]
    glyphs = glyph_of(t["cmap"])
    def advance(code):
        glyph = glyphs.get(code, 0)
        return advances[min(glyph, metrics - 1)]
    return units, advance


# The faces in the order of textwidth::Face, each in regular, bold, italic, bold italic.
FACES = ("Liberation Sans", "Liberation Serif", "Liberation Mono", "Carlito", "Caladea", "DejaVu Sans")
STYLES = ("", ":bold", ":italic", ":bold:italic")


def font_file(family, style):
    found = subprocess.run(["fc-match", "-f", "%{family[0]}\n%{file}", family + style], check=True,
                           capture_output=True, text=True).stdout.split("\n")
    if found[0] != family:
        sys.exit("%s is not installed (fontconfig gives %s)" % (family, found[0]))
    return found[1]


def main():
    codes = list(range(FIRST, LAST + 1))
    print("// Made by tools/font-widths.py from the preview's fonts; do not edit.")
    print('#include "font_widths.h"\n\nnamespace textwidth {\n')
    print("const FontWidths kFaceWidths[kFaceCount][kStyleCount] = {")
    for family in FACES:
        print("    // %s" % family)
        print("    {")
        for style in STYLES:
            units, advance = widths(font_file(family, style))
            print("        {%d, {" % units)
            row = [str(advance(code)) for code in codes]
            for i in range(0, len(row), 16):
                print("            " + ", ".join(row[i:i + 16]) + ",")
            print("        }, {")
            print("            " + ", ".join(str(advance(code)) for code in EXTRA) + ",")
            print("        }},")
        print("    },")
    print("};\n")
    print("}  // namespace textwidth")


main()
