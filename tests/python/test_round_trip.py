"""Round trip through the server: a workbook with every kind of cell and
format, saved, opened and saved again, reads the same in every reader the
second time as the first (xlrd, Apache POI, gnumeric, SheetJS and LibreOffice
for .xls; openpyxl, gnumeric, SheetJS and LibreOffice for .xlsx; the values of
.csv), and reads back through the object model as it was put; files that are
no workbook raise the application's error 1004 and open nothing."""

import gzip
import os
import re
import subprocess

import openpyxl
import pytest
import xlrd

import xlfill

APPLICATION_ERROR = -2146827284  # 0x800A03EC
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
READERS = os.path.join(ROOT, "tests", "xls", "readers")
POI = "/usr/share/java/poi.jar:/usr/share/java/commons-collections4.jar"
NODE_MODULES = os.path.join(ROOT, "tools", "npm", "node_modules")

# Colours of the default palette, so that the .xls file keeps them exactly.
RED, BLUE, YELLOW, PALE_GREEN = 0x0000FF, 0xFF0000, 0x00FFFF, 0xCCFFCC

VALUES = [
    "\u20ac \u4e2d \U0001F600 pair",
    "x" * 32767,
    "",
    0.0, 1.0, -2.5, 0.1, 1e300, 1e-300, 1.7976931348623157e308, -123456789.125, 2**53,
    True, False,
]


def fill(ws, sheet_number):
    for i, value in enumerate(VALUES, start=1):
        if value != "":
            ws.Cells(i, 1).Value = value
    ws.Cells(1, 3).Value = sheet_number
    ws.Cells(400, 20).Value = "far"
    bold = ws.Cells(1, 2)
    bold.Value = "bold"
    bold.Font.Bold = True
    bold.Font.Italic = True
    bold.Font.Name = "Courier New"
    bold.Font.Size = 14
    bold.Font.Color = RED
    bold.Font.Underline = -4119  # xlUnderlineStyleDouble
    filled = ws.Cells(2, 2)
    filled.Value = 2
    filled.Interior.Color = YELLOW
    patterned = ws.Cells(3, 2)
    patterned.Value = 3
    patterned.Interior.Pattern = -4125  # xlPatternGray50
    patterned.Interior.Color = PALE_GREEN
    edged = ws.Cells(4, 2)
    edged.Value = "edged"
    edged.Borders(7).LineStyle = 1  # xlEdgeLeft, xlContinuous
    edged.Borders(10).Weight = -4138  # xlEdgeRight, xlMedium
    edged.Borders(10).Color = BLUE
    edged.Borders(9).LineStyle = -4119  # xlEdgeBottom, xlDouble
    aligned = ws.Cells(5, 2)
    aligned.Value = "aligned and wrapped"
    aligned.HorizontalAlignment = -4108  # xlCenter
    aligned.VerticalAlignment = -4160  # xlTop
    aligned.WrapText = True
    ws.Cells(6, 2).Value = 45
    ws.Cells(6, 2).Orientation = 45
    ws.Cells(7, 2).Value = 0.5
    ws.Cells(7, 2).NumberFormat = "0.00%"
    ws.Cells(8, 2).Value = 45000
    ws.Cells(8, 2).NumberFormat = "m/d/yyyy"
    ws.Cells(9, 2).Value = 7
    ws.Cells(9, 2).NumberFormat = "#,##0 \u20ac"
    ws.Range("D1:F2").Interior.Color = PALE_GREEN  # formatted cells without a value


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
    book = xlrd.open_workbook(path, formatting_info=True)
    lines = []
    for sheet in book.sheets():
        lines.append(f"sheet {sheet.name}")
        for r in range(sheet.nrows):
            for c in range(sheet.ncols):
                cell = sheet.cell(r, c)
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
    return "\n".join(f"{s.title} {c.coordinate} {c.value!r}" for s in book.worksheets for row in s.iter_rows() for c in row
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
    while wb.Worksheets.Count < 5:
        wb.Worksheets.Add()
    for n in range(1, 6):
        fill(wb.Worksheets(n), n)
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


def test_csv_keeps_the_active_sheets_values(xl, folder):
    wb = xl.Workbooks.Add()
    fill(wb.Worksheets(1), 1)
    wb.SaveAs(str(folder / "first.csv"))
    wb.Close()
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
