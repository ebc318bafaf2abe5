"""Round trip through the server: a workbook with every kind of cell and
format on several sheets, saved, opened and saved again. Every independent
reader (xlrd, Apache POI, SheetJS, gnumeric and LibreOffice for .xls; Apache
POI, SheetJS, openpyxl, gnumeric and LibreOffice for .xlsx) reads each cell and
its format in both files as they were put, and the second file as the first;
the object model reads them back as they were put, and .csv keeps the values;
files that are no workbook raise the application's error 1004 and open
nothing."""

import csv
import gzip
import os
import re
import struct
import subprocess
from decimal import Decimal

import openpyxl
import pytest
import xlrd

import workbook_readers
import xlfill

APPLICATION_ERROR = -2146827284  # 0x800A03EC
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
READERS = os.path.join(ROOT, "tests", "xls", "readers")
POI = "/usr/share/java/poi.jar:/usr/share/java/commons-collections4.jar"
NODE_MODULES = os.path.join(ROOT, "tools", "npm", "node_modules")

# Colours of the default palette, so that the .xls file keeps them exactly.
RED, BLUE, YELLOW, PALE_GREEN = 0x0000FF, 0xFF0000, 0x00FFFF, 0xCCFFCC


class Error(str):
    """An error value, put as the text that the application reads as it."""


SHEET_NAMES = ["First", "Zahlen \u20ac", "\u4e2d\u6587\U0001F600", "Sheet4", "Last"]
LONG_WIDE_TEXT = "\u4e2d\u20ac\U0001F600" * 8191 + "\u4e2d\u20acx"  # 32,767 UTF-16 units

# Column A, a value a row: texts (one empty, which leaves the cell empty), numbers of every class
# the file formats keep apart (integers that fit an RK number, hundredths that do, the largest
# and smallest that do, doubles that need all their bits, the extremes), booleans, every error.
VALUES = [
    "\u20ac \u4e2d \U0001F600 pair",
    "x" * 32767,
    "",
    0.0, 1.0, -2.5, 0.1, 1e300, 1e-300, 1.7976931348623157e308, -123456789.125, 2**53,
    True, False,
    LONG_WIDE_TEXT,
    123.45, 536870911, -536870912, 536870912, 2.2250738585072014e-308, 0.1 + 0.2, -1e-300,
    Error("#NULL!"), Error("#DIV/0!"), Error("#VALUE!"), Error("#REF!"), Error("#NAME?"), Error("#NUM!"),
    Error("#N/A"),
]
# Numbers no workbook file keeps as they are, put beside column A: written as 0 (a .csv file shows
# them as they are).
UNSTORABLE = {"H1": -0.0, "H2": 5e-324}

# Formatted cells: what is put, how its format is set through the object model, and the format
# every reader should find (the names of workbook_readers, defaults left out).
FORMATTED = [
    ("B1", "bold", [("Font.Bold", True), ("Font.Italic", True), ("Font.Name", "Courier New"), ("Font.Size", 14),
                    ("Font.Color", RED), ("Font.Underline", -4119)],  # xlUnderlineStyleDouble
     {"font.bold": True, "font.italic": True, "font.name": "Courier New", "font.size": 14.0, "font.color": "FF0000",
      "font.underline": "double"}),
    ("B2", 2, [("Interior.Color", YELLOW)], {"fill.pattern": "solid", "fill.color": "FFFF00"}),
    ("B3", 3, [("Interior.Pattern", -4125), ("Interior.Color", PALE_GREEN)],  # xlPatternGray50
     {"fill.pattern": "mediumGray", "fill.color": "CCFFCC", "fill.pattern_color": "auto"}),
    ("B4", "edged", [("Borders(7).LineStyle", 1), ("Borders(10).Weight", -4138), ("Borders(10).Color", BLUE),
                     ("Borders(9).LineStyle", -4119)],  # left continuous, right medium, bottom double
     {"border.left": "thin auto", "border.right": "medium 0000FF", "border.bottom": "double auto"}),
    ("B5", "aligned and wrapped", [("HorizontalAlignment", -4108), ("VerticalAlignment", -4160), ("WrapText", True)],
     {"align.horizontal": "center", "align.vertical": "top", "align.wrap": True}),
    ("B6", 45, [("Orientation", 45)], {"align.rotation": 45}),
    ("B7", 0.5, [("NumberFormat", "0.00%")], {"number_format": "0.00%"}),
    ("B8", 45000, [("NumberFormat", "m/d/yyyy")], {"number_format": "m/d/yyyy"}),
    ("B9", 7, [("NumberFormat", "#,##0 \u20ac")], {"number_format": "#,##0 \u20ac"}),
    ("B10", "down", [("Orientation", -30)], {"align.rotation": 120}),
    ("B11", "stacked", [("Orientation", -4166)], {"align.rotation": 255}),  # xlVertical
    ("D1:F2", None, [("Interior.Color", PALE_GREEN)], {"fill.pattern": "solid", "fill.color": "CCFFCC"}),
]

DEFAULT_FORMAT = {
    "font.name": "Arial", "font.size": 10.0, "font.bold": False, "font.italic": False, "font.underline": "none",
    "font.color": "auto", "fill.pattern": "none", "fill.color": "auto", "fill.pattern_color": "auto",
    "border.left": "none", "border.right": "none", "border.top": "none", "border.bottom": "none",
    "align.horizontal": "general", "align.vertical": "bottom", "align.wrap": False, "align.rotation": 0,
    "number_format": "General",
}


def member(cell, path):
    """The object a dotted path of members leads to from `cell`: "Borders(7)" calls Borders(7)."""
    for step in path.split("."):
        name, _, index = step.partition("(")
        cell = getattr(cell, name)(int(index[:-1])) if index else getattr(cell, name)
    return cell


def fill(ws, sheet_number):
    for i, value in enumerate(VALUES, start=1):
        if value != "":
            ws.Cells(i, 1).Value = value
    ws.Cells(1, 3).Value = sheet_number
    ws.Cells(400, 20).Value = "far"
    ws.Cells(65536, 256).Value = "corner"
    for address, number in UNSTORABLE.items():
        ws.Range(address).Value = number
    for address, value, settings, _ in FORMATTED:
        cells = ws.Range(address)
        if value is not None:
            cells.Value = value
        for path, setting in settings:
            owner, _, name = path.rpartition(".")
            setattr(member(cells, owner) if owner else cells, name, setting)


def build(wb):
    while wb.Worksheets.Count < len(SHEET_NAMES):
        wb.Worksheets.Add(After=wb.Worksheets(wb.Worksheets.Count))
    for n, name in enumerate(SHEET_NAMES, start=1):
        wb.Worksheets(n).Name = name
        fill(wb.Worksheets(n), n)


def cells_of(address):
    """(row, column) from 0 of each cell of an A1 address or area."""
    corners = [openpyxl.utils.cell.coordinate_from_string(a) for a in address.split(":")]
    (c0, r0), (c1, r1) = corners[0], corners[-1]
    c0, c1 = openpyxl.utils.cell.column_index_from_string(c0), openpyxl.utils.cell.column_index_from_string(c1)
    return [(r - 1, c - 1) for r in range(r0, r1 + 1) for c in range(c0, c1 + 1)]


# libxlsxwriter writes an error value as a formula of the error alone, with the error's text as
# its result: readers that do not calculate it on opening read that (LibreOffice keeps the
# results of an .xlsx file).
CALCULATING = {"gnumeric"}


def written_value(value, reader, extension):
    if isinstance(value, Error):
        if extension == ".xlsx" and reader not in CALCULATING:
            return ("formula", value, ("text", value))
        return ("error", str(value))
    if isinstance(value, str):
        return ("text", value)
    if isinstance(value, bool):
        return ("boolean", value)
    return ("number", float(value))


# What readers make of some formats ("*" for every cell): LibreOffice has no patterns and blends
# a pattern's colours into one, quotes a literal text of a number format, gives the theme's text
# colour of an .xlsx file as black and a text turned in a cell of an .xlsx file with no alignment
# of its own the alignment it shows; gnumeric takes a pattern's two colours in an .xlsx file the
# other way round (with none for the pattern, white).
LIBREOFFICE = {"B3": {"fill.pattern": "solid", "fill.color": "667F66"}, "B9": {"number_format": '#,##0" \u20ac"'}}
READ_OTHERWISE = {
    ("LibreOffice", ".xls"): LIBREOFFICE,
    ("LibreOffice", ".xlsx"): {**LIBREOFFICE, "*": {"font.color": "000000"},
                               "B3": {"fill.pattern": "solid", "fill.color": "668066"},
                               "B6": {"align.horizontal": "left"}, "B10": {"align.horizontal": "right"},
                               "B11": {"align.horizontal": "right"}},
    ("gnumeric", ".xlsx"): {"B3": {"fill.color": "FFFFFF", "fill.pattern_color": "CCFFCC"}},
}


def written_cells(reader, extension):
    """What each sheet holds, as the reader should find it."""
    otherwise = READ_OTHERWISE.get((reader, extension), {})
    cells = {}
    for s in range(len(SHEET_NAMES)):
        def put(address, value, form=None):
            for r, c in cells_of(address):
                cells[s, r, c] = {"value": ("blank",) if value is None else written_value(value, reader, extension),
                                  **DEFAULT_FORMAT, **otherwise.get("*", {}), **(form or {})}
        for row, value in enumerate(VALUES, start=1):
            if value != "":
                put(f"A{row}", value)
        put("C1", s + 1)
        put("T400", "far")
        put("IV65536", "corner")
        for address, number in UNSTORABLE.items():
            put(address, number if extension == ".csv" else 0.0)
        for address, value, _, form in FORMATTED:
            put(address, value, {**form, **otherwise.get(address, {})})
    return cells


def number_bits(value, digits=17):
    """Values with numbers as their bits, so that -0 is not 0, to `digits` significant digits."""
    if value[0] == "number":
        return ("number", struct.pack("<d", float("%.*g" % (digits, value[1]))).hex())
    if value[0] == "formula":
        return value[:2] + (number_bits(value[2], digits),)
    return value


def short(value):
    text = repr(value)
    return text if len(text) < 120 else f"{text[:100]}... ({len(text)} characters)"


def reader_differences(reader, extension, names, cells):
    """Where what the reader read differs from what was written, a line each."""
    problems = [] if names == SHEET_NAMES else [f"sheets {names!r}"]
    written = written_cells(reader, extension)
    shows = workbook_readers.SHOWS[reader]
    for at in sorted(set(written) | set(cells)):
        place = "sheet %d row %d column %d" % at
        read = cells.get(at, {"value": ("blank",), **DEFAULT_FORMAT})
        if at not in written:
            if read["value"] != ("blank",) or any(read.get(k, DEFAULT_FORMAT[k]) != DEFAULT_FORMAT[k] for k in shows):
                problems.append(f"{place}: read {short(read)}, nothing written")
            continue
        digits = workbook_readers.DIGITS.get(reader, 17)
        if number_bits(read["value"], digits) != number_bits(written[at]["value"], digits):
            problems.append(f"{place}: read {short(read['value'])}, written {short(written[at]['value'])}")
        for key in shows:
            if read.get(key) != written[at][key]:
                problems.append(f"{place} {key}: read {read.get(key)!r}, written {written[at][key]!r}")
    return problems


_saved = {}


def saved_twice(xl, extension, scratch):
    """The round trip's two files for `extension`, made once: the workbook saved, and the
    workbook opened from that file saved again."""
    if extension not in _saved:
        first, second = str(scratch / ("first" + extension)), str(scratch / ("second" + extension))
        wb = xl.Workbooks.Add()
        build(wb)
        wb.SaveAs(first)
        wb.Close()
        opened = xl.Workbooks.Open(first)
        opened.SaveAs(second)
        opened.Close()
        _saved[extension] = (first, second)
    return _saved[extension]


# Debian's Apache POI reads no .xlsx file: its poi-ooxml-schemas lacks the compiled type system.
READERS_OF = {".xls": ["xlrd", "Apache POI", "SheetJS", "gnumeric", "LibreOffice"],
              ".xlsx": ["SheetJS", "openpyxl", "gnumeric", "LibreOffice"]}


@pytest.fixture(scope="module")
def round_trip_folder(tmp_path_factory):
    return tmp_path_factory.mktemp("round-trip")


@pytest.mark.parametrize("extension, reader", [(e, r) for e, readers in READERS_OF.items() for r in readers])
def test_every_reader_reads_each_cell_and_format_as_put_before_and_after_the_round_trip(
        xl, round_trip_folder, tmp_path, extension, reader):
    for path in saved_twice(xl, extension, round_trip_folder):
        names, cells = workbook_readers.read(reader, path, str(tmp_path))
        problems = reader_differences(reader, extension, names, cells)
        assert not problems, f"{reader} on {os.path.basename(path)}:\n" + "\n".join(problems[:40])


def model_view(ws):
    """What the object model reports of the cells fill() put."""
    cells = [ws.Cells(i, 1).Value2 for i in range(1, len(VALUES) + 1)]
    b = ws.Cells(1, 2).Font
    edged = ws.Cells(4, 2).Borders
    return {
        "cells": cells,
        "far": ws.Cells(400, 20).Value,
        "font": (b.Bold, b.Italic, b.Name, b.Size, b.Color, b.Underline),
        "fill": ws.Cells(2, 2).Interior.Color,
        "pattern": (ws.Cells(3, 2).Interior.Pattern, ws.Cells(3, 2).Interior.Color),
        "borders": (edged(7).LineStyle, edged(10).Weight, edged(10).Color, edged(9).LineStyle),
        "alignment": (ws.Cells(5, 2).HorizontalAlignment, ws.Cells(5, 2).VerticalAlignment, ws.Cells(5, 2).WrapText),
        "orientation": ws.Cells(6, 2).Orientation,
        "formats": [ws.Cells(i, 2).NumberFormat for i in (7, 8, 9)],
        "blank": (ws.Cells(1, 4).Interior.Color, ws.Cells(2, 6).Interior.Color, ws.Cells(1, 4).Value),
    }


def run(command, **kwargs):
    done = subprocess.run(command, capture_output=True, text=True, timeout=240, **kwargs)
    assert done.returncode == 0, done.stderr + done.stdout
    return done.stdout


def xlrd_dump(path):
    book = xlrd.open_workbook(path, formatting_info=True, ragged_rows=True)
    lines = []
    for sheet in book.sheets():
        lines.append(f"sheet {sheet.name}")
        for r in range(sheet.nrows):
            for c, cell in enumerate(sheet.row(r)):
                xf = book.xf_list[cell.xf_index]
                font = book.font_list[xf.font_index]
                lines.append(
                    f"{r} {c} {cell.ctype} {cell.value!r} font={font.name}/{font.height}/{font.bold}/{font.italic}/"
                    f"{font.underline_type}/{book.colour_map.get(font.colour_index)} "
                    f"fill={xf.background.fill_pattern}/{xf.background.pattern_colour_index}/{xf.background.background_colour_index} "
                    f"border={xf.border.left_line_style}/{xf.border.right_line_style}/{xf.border.right_colour_index}/"
                    f"{xf.border.bottom_line_style} align={xf.alignment.hor_align}/{xf.alignment.vert_align}/"
                    f"{xf.alignment.text_wrapped}/{xf.alignment.rotation} format={book.format_map[xf.format_key].format_str}")
    return "\n".join(lines)


def openpyxl_dump(path):
    return run(["/usr/bin/python3", os.path.join(READERS, "read_formats.py"), path]) + openpyxl_values(path)


def openpyxl_values(path):
    book = openpyxl.load_workbook(path)
    return "\n".join(f"{s.title} {c.coordinate} {c.value!r}" for s in book.worksheets for _, c in sorted(s._cells.items())
                     if c.value is not None)


def poi_dump(path):
    return (run(["java", "-cp", POI, os.path.join(READERS, "ReadXls.java"), path]) +
            run(["java", "-cp", POI, os.path.join(READERS, "ReadFormats.java"), path]))


def sheetjs_dump(path):
    return run(["node", os.path.join(READERS, "read_xls.js"), path], env={**os.environ, "NODE_PATH": NODE_MODULES})


def gnumeric_dump(path, scratch):
    target = os.path.join(scratch, os.path.basename(path) + ".gnumeric")
    run(["ssconvert", "--export-type=Gnumeric_XmlIO:sax", path, target])
    with gzip.open(target, "rt", encoding="utf-8") as xml:
        text = xml.read()
    # The document's own metadata (dates, the generator) differ from one conversion to the next.
    return re.sub(r"<office:document-meta.*?</office:document-meta>", "", text, flags=re.S)


def libreoffice_dump(path, scratch):
    out = os.path.join(scratch, "lo-" + os.path.basename(path))
    run(["soffice", f"-env:UserInstallation=file://{scratch}/lo-profile", "--headless", "--convert-to",
         "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1", "--outdir", out, path])
    return "\n".join(open(os.path.join(out, name), encoding="utf-8").read() for name in sorted(os.listdir(out)))


def dumps(path, scratch):
    if path.endswith(".xls"):
        return {"xlrd": xlrd_dump(path), "poi": poi_dump(path), "gnumeric": gnumeric_dump(path, scratch),
                "sheetjs": sheetjs_dump(path), "libreoffice": libreoffice_dump(path, scratch)}
    return {"openpyxl": openpyxl_dump(path), "gnumeric": gnumeric_dump(path, scratch), "sheetjs": sheetjs_dump(path),
            "libreoffice": libreoffice_dump(path, scratch)}


@pytest.mark.parametrize("extension", [".xls", ".xlsx"])
def test_every_cell_and_format_survives_open_and_save_as(xl, folder, extension):
    wb = xl.Workbooks.Add()
    build(wb)
    put = [model_view(wb.Worksheets(n)) for n in range(1, 6)]
    wb.SaveAs(str(folder / ("first" + extension)))
    wb.Close()

    opened = xl.Workbooks.Open(str(folder / ("first" + extension)))
    assert opened.Worksheets.Count == 5
    assert [model_view(opened.Worksheets(n)) for n in range(1, 6)] == put
    opened.SaveAs(str(folder / ("second" + extension)))
    opened.Close()

    first = dumps(str(folder / ("first" + extension)), str(folder))
    second = dumps(str(folder / ("second" + extension)), str(folder))
    for reader in first:
        assert first[reader] == second[reader], reader
    assert "Courier New" in first["gnumeric"]


# What the .csv file shows of the formatted numbers; a number in General shows at most 11
# characters, so that it is only near its value.
SHOWN = {"B7": "50.00%", "B8": "3/15/2023", "B9": "7 \u20ac"}


def csv_differences(rows, sheet):
    """Where the fields of a .csv file differ from the values of `sheet` (from 0)."""
    problems = []
    shown = {cells_of(address)[0]: text for address, text in SHOWN.items()}
    written = {(r, c): cell["value"] for (s, r, c), cell in written_cells("a .csv reader", ".csv").items()
               if s == sheet and (r, c) != cells_of("H2")[0]}
    last_row = max(r for r, _ in written)
    if len(rows) != last_row + 1:
        problems.append(f"{len(rows)} rows, the last value in row {last_row + 1}")
    for r, fields in enumerate(rows):
        for c, field in enumerate(fields):
            value = written.get((r, c), ("blank",))
            if (r, c) in shown:
                good = field == shown[r, c]
            elif value[0] == "number":
                # Decimal, as the largest double shows as a text above it.
                good = field != "" and abs(Decimal(field) - Decimal(value[1])) <= Decimal("1e-4") * abs(Decimal(value[1]))
            elif value[0] == "boolean":
                good = field == ("TRUE" if value[1] else "FALSE")
            else:
                good = field == (value[1] if len(value) > 1 else "")
            if not good:
                problems.append(f"row {r + 1} column {c + 1}: {short(field)}, written {short(value)}")
    return problems


def test_csv_keeps_the_active_sheets_values(xl, folder):
    wb = xl.Workbooks.Add()
    build(wb)
    wb.Worksheets(2).Activate()
    # A denormal put through Value stays one, but read as typed from the file it is 0, so the
    # second file could not be the first.
    wb.Worksheets(2).Range("H2").ClearContents()
    wb.SaveAs(str(folder / "first.csv"))
    wb.Close()
    with open(folder / "first.csv", newline="", encoding="utf-8") as text:
        problems = csv_differences(list(csv.reader(text)), sheet=1)
    assert not problems, "\n".join(problems[:40])
    opened = xl.Workbooks.Open(str(folder / "first.csv"))
    opened.SaveAs(str(folder / "second.csv"))
    opened.Close()
    assert (folder / "first.csv").read_bytes() == (folder / "second.csv").read_bytes()


@pytest.mark.parametrize("name, content, cause", [
    ("Damaged.xls", b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1" + b"\0" * 600, "damaged"),
    ("Damaged.xlsx", b"PK\x03\x04" + b"\0" * 40, "not an .xlsx workbook"),
    ("Picture.xls", b"\x89PNG\r\n\x1a\n" + b"\0" * 40, "neither an Excel 97 nor an .xlsx workbook"),
])
def test_bad_files_raise_1004_with_the_cause_and_lose_nothing(xl, folder, name, content, cause):
    kept = xl.Workbooks.Add()
    kept.Worksheets(1).Cells(1, 1).Value = "kept"
    (folder / name).write_bytes(content)
    with pytest.raises(xlfill.com_error) as caught:
        xl.Workbooks.Open(name)
    description, scode = caught.value.excepinfo[2], caught.value.excepinfo[5]
    assert scode == APPLICATION_ERROR
    assert str(folder / name) in description and cause in description, description
    assert (folder / name).read_bytes() == content
    assert len(xl.Workbooks) == 1
    assert xl.ActiveWorkbook.Worksheets(1).Cells(1, 1).Value == "kept"
