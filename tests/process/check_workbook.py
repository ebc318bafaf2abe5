"""Reads a saved Test.xls back with xlrd and with gnumeric's ssconvert and
checks the program's table in both: 50 rows of 7 columns, labels naming
their cells, numbers in column F, currency texts in column G. Exits 1 with
the reason when anything differs."""
import csv
import subprocess
import sys
import tempfile

import xlrd

ROWS, COLUMNS = 50, 7


def fail(reason):
    print(reason)
    sys.exit(1)


def table_by_xlrd(path):
    book = xlrd.open_workbook(path)
    filled = [sheet for sheet in book.sheets() if sheet.nrows > 0]
    if len(filled) != 1:
        fail(f"expected one filled sheet, found {[s.name for s in filled]}")
    sheet = filled[0]
    if (sheet.nrows, sheet.ncols) != (ROWS, COLUMNS):
        fail(f"sheet {sheet.name} is {sheet.nrows} x {sheet.ncols}")
    return sheet.name, [[sheet.cell(r, c) for c in range(COLUMNS)] for r in range(ROWS)]


def check_cells(rows):
    values = 0
    for r, row in enumerate(rows, start=1):
        for c, cell in enumerate(row):
            if c < 5:
                expected = f"Cell {chr(ord('A') + c)}{r}"
                if cell.ctype != xlrd.XL_CELL_TEXT or cell.value != expected:
                    fail(f"row {r} column {c + 1}: {cell.value!r}, expected {expected!r}")
            elif c == 5:
                if cell.ctype != xlrd.XL_CELL_NUMBER:
                    fail(f"row {r} column 6 is not a number: {cell.value!r}")
            elif cell.ctype != xlrd.XL_CELL_TEXT or not cell.value.startswith("$"):
                fail(f"row {r} column 7 is no currency text: {cell.value!r}")
            values += 1
    return values


def table_by_ssconvert(path, sheet_name):
    with tempfile.TemporaryDirectory() as folder:
        target = f"{folder}/sheet.csv"
        subprocess.run(["ssconvert", "-O", f"sheet='{sheet_name}'", path, target],
                       check=True, capture_output=True)
        with open(target, newline="") as f:
            return list(csv.reader(f))


def main():
    path = sys.argv[1]
    sheet_name, rows = table_by_xlrd(path)
    values = check_cells(rows)
    converted = table_by_ssconvert(path, sheet_name)
    if len(converted) != ROWS or any(len(line) != COLUMNS for line in converted):
        fail(f"ssconvert gives {len(converted)} lines: {converted[:2]}")
    for r, (line, row) in enumerate(zip(converted, rows), start=1):
        for c, (text, cell) in enumerate(zip(line, row)):
            same = abs(float(text) - cell.value) < 1e-9 if c == 5 else text == cell.value
            if not same:
                fail(f"row {r} column {c + 1}: ssconvert {text!r}, xlrd {cell.value!r}")
    print(f"{values} values")


main()
