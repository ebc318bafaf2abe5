"""Independent readers of .xls and .xlsx files, each giving what it reads in one form, so that a
test compares every reader against one table of what the workbook holds.

read(reader, path, scratch) gives (sheet names, cells): cells maps (sheet, row, column), all from
0, to a dict with "value" and the format attributes the reader shows:

    value            ("number", float) ("text", str) ("boolean", bool) ("error", "#N/A")
                     ("formula", text, result value) or ("blank",)
    font.name font.size font.bold font.italic font.underline ("none", "single", "double")
    font.color       RRGGBB or "auto"
    fill.pattern     the .xlsx names: "none", "solid", "mediumGray", ...
    fill.color       the cell's colour: a solid fill's colour, the colour under a pattern
    fill.pattern_color  a pattern's colour ("auto" without a pattern or for a solid fill)
    border.left border.right border.top border.bottom   "<line> <colour>", or "none"
    align.horizontal align.vertical ("general", "center", "top", ...), align.wrap, align.rotation
                     (0 to 90 up, 91 to 180 down, 255 stacked)
    number_format    the code as the reader gives it

What each reader cannot show is left out of its cells: SHOWS names the attributes."""

import gzip
import os
import struct
import subprocess
import xml.etree.ElementTree as ElementTree

import openpyxl
import xlrd

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
READERS = os.path.join(ROOT, "tests", "xls", "readers")
POI = ":".join("/usr/share/java/%s.jar" % jar for jar in (
    "poi", "poi-ooxml", "poi-ooxml-schemas", "xmlbeans", "commons-collections4", "commons-compress", "commons-math3"))
NODE_MODULES = os.path.join(ROOT, "tools", "npm", "node_modules")

FONT = ["font.name", "font.size", "font.bold", "font.italic", "font.underline", "font.color"]
FILL = ["fill.pattern", "fill.color", "fill.pattern_color"]
BORDERS = ["border.left", "border.right", "border.top", "border.bottom"]
ALIGNMENT = ["align.horizontal", "align.vertical", "align.wrap", "align.rotation"]
EVERY_ATTRIBUTE = FONT + FILL + BORDERS + ALIGNMENT + ["number_format"]

PATTERNS = ["none", "solid", "mediumGray", "darkGray", "lightGray", "darkHorizontal", "darkVertical", "darkDown",
            "darkUp", "darkGrid", "darkTrellis", "lightHorizontal", "lightVertical", "lightDown", "lightUp",
            "lightGrid", "lightTrellis", "gray125", "gray0625"]
LINES = ["none", "thin", "medium", "dashed", "dotted", "thick", "double", "hair", "mediumDashed", "dashDot",
         "mediumDashDot", "dashDotDot", "mediumDashDotDot", "slantDashDot"]
HORIZONTAL = ["general", "left", "center", "right", "fill", "justify", "centerContinuous", "distributed"]
VERTICAL = ["top", "center", "bottom", "justify", "distributed"]
UNDERLINES = {0: "none", 1: "single", 2: "double", 0x21: "single accounting", 0x22: "double accounting"}
ERROR_CODES = {0x00: "#NULL!", 0x07: "#DIV/0!", 0x0F: "#VALUE!", 0x17: "#REF!", 0x1D: "#NAME?", 0x24: "#NUM!",
               0x2A: "#N/A"}


def run(command, **kwargs):
    done = subprocess.run(command, capture_output=True, text=True, timeout=240, **kwargs)
    assert done.returncode == 0, done.stderr + done.stdout
    return done.stdout


def fill_colours(pattern, fore, back):
    """The cell's colour and the pattern's from a file's two fill colours."""
    if pattern == "none":
        return {"fill.color": "auto", "fill.pattern_color": "auto"}
    if pattern == "solid":
        return {"fill.color": fore, "fill.pattern_color": "auto"}
    return {"fill.color": back, "fill.pattern_color": fore}


def border(line, colour):
    return "none" if line == "none" else f"{line} {colour}"


# xlrd: every attribute of an .xls file, through formatting_info.

def _xlrd_colour(book, index):
    rgb = book.colour_map.get(index)
    return "auto" if rgb is None else "%02X%02X%02X" % rgb


def read_xlrd(path, scratch=None):
    # Ragged rows: a cell in the last column would pad every row to it.
    book = xlrd.open_workbook(path, formatting_info=True, ragged_rows=True)
    cells = {}
    for s, sheet in enumerate(book.sheets()):
        for r in range(sheet.nrows):
            for c, cell in enumerate(sheet.row(r)):
                if cell.ctype == xlrd.XL_CELL_EMPTY:
                    continue
                # xlrd takes a number under a date format for a date.
                value = {xlrd.XL_CELL_NUMBER: lambda v: ("number", float(v)), xlrd.XL_CELL_DATE: lambda v: ("number", v),
                         xlrd.XL_CELL_TEXT: lambda v: ("text", v),
                         xlrd.XL_CELL_BOOLEAN: lambda v: ("boolean", bool(v)),
                         xlrd.XL_CELL_ERROR: lambda v: ("error", ERROR_CODES[v]),
                         xlrd.XL_CELL_BLANK: lambda v: ("blank",)}[cell.ctype](cell.value)
                xf = book.xf_list[cell.xf_index]
                font = book.font_list[xf.font_index]
                pattern = PATTERNS[xf.background.fill_pattern]
                b = xf.border
                cells[s, r, c] = {
                    "value": value,
                    "font.name": font.name, "font.size": font.height / 20, "font.bold": bool(font.bold),
                    "font.italic": bool(font.italic), "font.underline": UNDERLINES[font.underline_type],
                    "font.color": _xlrd_colour(book, font.colour_index),
                    "fill.pattern": pattern,
                    **fill_colours(pattern, _xlrd_colour(book, xf.background.pattern_colour_index),
                                   _xlrd_colour(book, xf.background.background_colour_index)),
                    "border.left": border(LINES[b.left_line_style], _xlrd_colour(book, b.left_colour_index)),
                    "border.right": border(LINES[b.right_line_style], _xlrd_colour(book, b.right_colour_index)),
                    "border.top": border(LINES[b.top_line_style], _xlrd_colour(book, b.top_colour_index)),
                    "border.bottom": border(LINES[b.bottom_line_style], _xlrd_colour(book, b.bottom_colour_index)),
                    "align.horizontal": HORIZONTAL[xf.alignment.hor_align],
                    "align.vertical": VERTICAL[xf.alignment.vert_align],
                    "align.wrap": bool(xf.alignment.text_wrapped), "align.rotation": xf.alignment.rotation,
                    "number_format": book.format_map[xf.format_key].format_str,
                }
    return book.sheet_names(), cells


# Apache POI and SheetJS: their own programs print cells as ReadCells.java describes.

def _dumped_value(kind, text):
    if kind == "number":
        return ("number", struct.unpack(">d", bytes.fromhex(text))[0])
    if kind == "text":
        return ("text", bytes.fromhex(text).decode("utf-16-le"))
    if kind == "boolean":
        return ("boolean", text == "1")
    if kind == "error":
        return ("error", text)
    if kind == "blank":
        return ("blank",)
    raise AssertionError(f"unexpected cell {kind} {text}")


def _parse_dump(output):
    names, cells = [], {}
    for line in output.splitlines():
        head, *attributes = line.split("\t")
        words = head.split(" ")
        if words[0] == "sheet":
            names.append(_dumped_value("text", words[2])[1])
            continue
        s, r, c, kind, text = int(words[1]), int(words[2]), int(words[3]), words[4], words[5]
        fields = dict(attribute.split("=", 1) for attribute in attributes)
        if kind == "formula":
            value = ("formula", _dumped_value("text", text)[1], _dumped_value(*fields.pop("result").split(" ")))
        else:
            value = _dumped_value(kind, text)
        cell = {"value": value}
        for name, field in fields.items():
            if name in ("font.bold", "font.italic", "align.wrap"):
                cell[name] = field == "true"
            elif name in ("font.size",):
                cell[name] = float(field)
            elif name == "align.rotation":
                cell[name] = int(field)
            elif name.startswith("border."):
                cell[name] = border(*field.split(" "))
            elif not name.startswith("fill."):
                cell[name] = field
        if "fill.pattern" in fields:
            cell["fill.pattern"] = fields["fill.pattern"]
            cell.update(fill_colours(fields["fill.pattern"], fields["fill.fore"], fields["fill.back"]))
        cells[s, r, c] = cell
    return names, cells


def read_poi(path, scratch=None):
    return _parse_dump(run(["java", "-cp", POI, os.path.join(READERS, "ReadCells.java"), path]))


def read_sheetjs(path, scratch=None):
    return _parse_dump(run(["node", os.path.join(READERS, "read_cells.js"), path],
                           env={**os.environ, "NODE_PATH": NODE_MODULES}))


# openpyxl, for .xlsx files: every attribute; LibreOffice's files are read with it too.

def _openpyxl_colour(colour):
    if colour is None or colour.type != "rgb" or colour.rgb in (None, "00000000"):
        return "auto"
    return colour.rgb[-6:].upper()


def _openpyxl_value(cell, calculated):
    if cell.data_type == "f":
        return ("formula", cell.value[1:], _openpyxl_value(calculated, None))
    if cell.value is None:
        return ("blank",)
    if cell.data_type == "e":
        return ("error", cell.value)
    if cell.data_type == "b":
        return ("boolean", cell.value)
    if cell.data_type == "n":
        return ("number", float(cell.value))
    if cell.data_type == "d":  # a number under a date format
        return ("number", openpyxl.utils.datetime.to_excel(cell.value))
    return ("text", cell.value)


def read_openpyxl(path, scratch=None):
    book = openpyxl.load_workbook(path)
    results = openpyxl.load_workbook(path, data_only=True)
    cells = {}
    for s, sheet in enumerate(book.worksheets):
        # The cells the file has: iter_rows() would make every cell up to the corner of the sheet.
        for cell in sheet._cells.values():
            if cell.value is None and not cell.has_style:
                continue
            f, fill, b, a = cell.font, cell.fill, cell.border, cell.alignment
            pattern = fill.fill_type or "none"
            cells[s, cell.row - 1, cell.column - 1] = {
                "value": _openpyxl_value(cell, results.worksheets[s]._cells[cell.row, cell.column]),
                "font.name": f.name, "font.size": float(f.sz), "font.bold": bool(f.b), "font.italic": bool(f.i),
                "font.underline": f.u or "none", "font.color": _openpyxl_colour(f.color),
                "fill.pattern": pattern,
                **fill_colours(pattern, _openpyxl_colour(fill.fgColor), _openpyxl_colour(fill.bgColor)),
                **{f"border.{side}": border(getattr(b, side).style or "none", _openpyxl_colour(getattr(b, side).color))
                   for side in ("left", "right", "top", "bottom")},
                "align.horizontal": a.horizontal or "general", "align.vertical": a.vertical or "bottom",
                "align.wrap": bool(a.wrap_text), "align.rotation": int(a.text_rotation or 0),
                "number_format": cell.number_format,
            }
    return book.sheetnames, cells


def read_libreoffice(path, scratch):
    """LibreOffice saves what it read as .xlsx, which openpyxl reads. Its .xlsx files keep 15
    significant digits and write a boolean or an error value as a formula of its own with the
    value as its result, which stands here for the value; its own Excel 97 files cut a surrogate
    pair in two."""
    out = os.path.join(scratch, "libreoffice-" + os.path.basename(path))
    run(["soffice", f"-env:UserInstallation=file://{scratch}/libreoffice-profile", "--headless", "--convert-to",
         "xlsx:Calc MS Excel 2007 XML", "--outdir", out, path])
    names, cells = read_openpyxl(os.path.join(out, os.path.splitext(os.path.basename(path))[0] + ".xlsx"))
    for cell in cells.values():
        if cell["value"][0] == "formula" and cell["value"][1] in ("TRUE()", "FALSE()", "NA()", ""):
            cell["value"] = cell["value"][2]
    return names, cells


# gnumeric: ssconvert saves what it read in gnumeric's own XML, which keeps every attribute.

GNUMERIC = "{http://www.gnumeric.org/v10.dtd}"
GNUMERIC_PATTERNS = {0: "none", 1: "solid", 2: "darkGray", 3: "mediumGray", 4: "lightGray", 5: "gray125",
                     6: "gray0625", 7: "darkHorizontal", 8: "darkVertical", 9: "darkDown", 10: "darkUp",
                     11: "darkGrid", 12: "darkTrellis", 13: "lightHorizontal", 14: "lightVertical", 15: "lightDown",
                     16: "lightUp", 17: "lightGrid", 18: "lightTrellis"}
GNUMERIC_HORIZONTAL = {"GENERAL": "general", "LEFT": "left", "RIGHT": "right", "CENTER": "center", "FILL": "fill",
                       "JUSTIFY": "justify", "CENTER_ACROSS_SELECTION": "centerContinuous",
                       "DISTRIBUTED": "distributed"}
GNUMERIC_VERTICAL = {"TOP": "top", "BOTTOM": "bottom", "CENTER": "center", "JUSTIFY": "justify",
                     "DISTRIBUTED": "distributed"}
GNUMERIC_VALUES = {"20": lambda t: ("boolean", t == "TRUE"), "40": lambda t: ("number", float(t)),
                   "50": lambda t: ("error", t), "60": lambda t: ("text", t)}


def _gnumeric_value(cell, expressions):
    """gnumeric keeps a formula without its result, which it calculates: a formula of an error
    alone is that error. A formula met again is only its expression's number."""
    if cell.get("ValueType") is None:
        formula = expressions.setdefault(cell.get("ExprID"), cell.text)[1:]
        return ("error", formula) if formula in ERROR_CODES.values() else ("formula", formula, None)
    return GNUMERIC_VALUES[cell.get("ValueType")](cell.text or "")


def _gnumeric_colour(text):
    """gnumeric gives an automatic colour as black."""
    rgb = "".join("%02X" % (int(part, 16) >> 8) for part in text.split(":"))
    return "auto" if rgb == "000000" else rgb


def _gnumeric_style(style):
    font = style.find(GNUMERIC + "Font")
    pattern = GNUMERIC_PATTERNS[int(style.get("Shade"))]
    back, fore = _gnumeric_colour(style.get("Back")), _gnumeric_colour(style.get("PatternColor"))
    attributes = {
        "font.name": font.text, "font.size": float(font.get("Unit")), "font.bold": font.get("Bold") == "1",
        "font.italic": font.get("Italic") == "1", "font.underline": UNDERLINES[int(font.get("Underline"))],
        "font.color": _gnumeric_colour(style.get("Fore")),
        "fill.pattern": pattern,
        **fill_colours(pattern, back if pattern == "solid" else fore, back),
        "align.horizontal": GNUMERIC_HORIZONTAL[style.get("HAlign").removeprefix("GNM_HALIGN_")],
        "align.vertical": GNUMERIC_VERTICAL[style.get("VAlign").removeprefix("GNM_VALIGN_")],
        "align.wrap": style.get("WrapText") == "1",
        "number_format": style.get("Format"),
    }
    rotation = int(style.get("Rotation"))
    attributes["align.rotation"] = 255 if rotation == -1 else rotation if rotation <= 90 else 450 - rotation
    borders = style.find(GNUMERIC + "StyleBorder")
    for side, name in (("left", "Left"), ("right", "Right"), ("top", "Top"), ("bottom", "Bottom")):
        edge = borders.find(GNUMERIC + name) if borders is not None else None
        line = "none" if edge is None else LINES[int(edge.get("Style"))]
        attributes[f"border.{side}"] = border(line, _gnumeric_colour(edge.get("Color")) if edge is not None else "auto")
    return attributes


def read_gnumeric(path, scratch):
    target = os.path.join(scratch, os.path.basename(path) + ".gnumeric")
    run(["ssconvert", "--export-type=Gnumeric_XmlIO:sax", path, target])
    with gzip.open(target) as xml:
        root = ElementTree.parse(xml).getroot()
    names, cells, expressions = [], {}, {}
    for s, sheet in enumerate(root.iter(GNUMERIC + "Sheet")):
        names.append(sheet.find(GNUMERIC + "Name").text)
        regions = [(int(region.get("startRow")), int(region.get("endRow")), int(region.get("startCol")),
                    int(region.get("endCol")), _gnumeric_style(region.find(GNUMERIC + "Style")))
                   for region in sheet.iter(GNUMERIC + "StyleRegion")]

        def style_at(r, c):
            return next(style for r0, r1, c0, c1, style in regions if r0 <= r <= r1 and c0 <= c <= c1)

        for cell in sheet.iter(GNUMERIC + "Cell"):
            r, c = int(cell.get("Row")), int(cell.get("Col"))
            cells[s, r, c] = {"value": _gnumeric_value(cell, expressions), **style_at(r, c)}
        # Formatted cells without a value are only styles: every cell of a region whose style is
        # not that of the largest region, the sheet's own.
        sheet_style = max(regions, key=lambda region: (region[1] - region[0] + 1) * (region[3] - region[2] + 1))[4]
        for r0, r1, c0, c1, style in regions:
            if style != sheet_style:
                for r in range(r0, r1 + 1):
                    for c in range(c0, c1 + 1):
                        cells.setdefault((s, r, c), {"value": ("blank",), **style})
    return names, cells


def read(reader, path, scratch):
    return READ[reader](path, scratch)


READ = {"xlrd": read_xlrd, "Apache POI": read_poi, "SheetJS": read_sheetjs, "openpyxl": read_openpyxl,
        "LibreOffice": read_libreoffice, "gnumeric": read_gnumeric}

# The attributes each reader shows. SheetJS's free edition reads no fonts, fills, borders or
# alignment; LibreOffice's .xlsx files name the font that draws a cell's East Asian text, which
# depends on the fonts installed.
SHOWS = {reader: EVERY_ATTRIBUTE for reader in READ}
SHOWS["SheetJS"] = ["number_format"]
SHOWS["LibreOffice"] = [attribute for attribute in EVERY_ATTRIBUTE if attribute != "font.name"]
# Significant digits of the numbers a reader shows, where it shows fewer than all.
DIGITS = {"LibreOffice": 15}
