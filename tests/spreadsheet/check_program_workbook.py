#!/usr/bin/env python3
"""Checks the workbook the fill program leaves behind, cell by cell, with two
independent readers: xlrd (every cell's type and value) and gnumeric's
ssconvert (the sheet as CSV text).

usage: check_program_workbook.py WORKBOOK SSCONVERT
Prints what differs and exits 1; exits 0 when all 350 cells are right."""
import csv
import os
import subprocess
import sys
import tempfile

import xlrd

AMOUNTS = [938, -597, 39, -736, 749, -951, -49, 903, -363, 539, 379, 758, -400, 244, 653, 339, -67, 923,
           -557, 917, 102, 941, -742, -99, 992, -614, 371, 335, -255, -848, 629, -152, -77, 604, 138, -79,
           -806, 898, 269, 799, -723, 573, 960, -99, -648, -511, 797, 62, 666, 718]


def amount_text(amount):
    sign = "-" if amount < 0 else ""
    return "$%s%s.00" % (sign, "{:,}".format(abs(amount)))


def expected_cells():
    """(row, column) -> (xlrd cell type, value), 1-based."""
    cells = {}
    for row in range(1, 51):
        for column in range(1, 6):
            cells[row, column] = (xlrd.XL_CELL_TEXT, "Cell %s%d" % (chr(64 + column), row))
        cells[row, 6] = (xlrd.XL_CELL_NUMBER, 11 * row / 10)  # the double nearest to 11r/10
        cells[row, 7] = (xlrd.XL_CELL_TEXT, amount_text(AMOUNTS[row - 1]))
    return cells


def check_with_xlrd(path, expected, problems):
    book = xlrd.open_workbook(path)
    names = book.sheet_names()
    if names != ["Sheet4", "Sheet1", "Sheet2", "Sheet3"]:
        problems.append("sheets: %r" % names)
    sheet = book.sheet_by_name("Sheet4")
    if (sheet.nrows, sheet.ncols) != (50, 7):
        problems.append("used range %d x %d" % (sheet.nrows, sheet.ncols))
    for (row, column), (kind, value) in expected.items():
        if row > sheet.nrows or column > sheet.ncols:
            problems.append("R%dC%d missing" % (row, column))
            continue
        cell = sheet.cell(row - 1, column - 1)
        if cell.ctype != kind or cell.value != value:
            problems.append("R%dC%d: %r %r, expected %r %r" % (row, column, cell.ctype, cell.value, kind, value))
    for other in names[1:]:
        if book.sheet_by_name(other).nrows != 0:
            problems.append("%s is not empty" % other)


def check_with_ssconvert(path, ssconvert, expected, problems):
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "sheet.csv")
        # The first sheet is the one a reader opens: Sheet4.
        subprocess.run([ssconvert, "--export-type=Gnumeric_stf:stf_csv", path, out], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(out, newline="", encoding="utf-8") as f:
            rows = list(csv.reader(f))
    if len(rows) != 50:
        problems.append("ssconvert: %d rows" % len(rows))
    for r, cells in enumerate(rows, start=1):
        for c, text in enumerate(cells, start=1):
            kind, value = expected.get((r, c), (None, None))
            want = value if kind == xlrd.XL_CELL_TEXT else repr(value).rstrip("0").rstrip(".")
            if kind == xlrd.XL_CELL_NUMBER and float(text) == value:
                continue
            if text != want:
                problems.append("ssconvert R%dC%d: %r, expected %r" % (r, c, text, want))


def main():
    path, ssconvert = sys.argv[1], sys.argv[2]
    expected = expected_cells()
    problems = []
    check_with_xlrd(path, expected, problems)
    check_with_ssconvert(path, ssconvert, expected, problems)
    for problem in problems[:40]:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
