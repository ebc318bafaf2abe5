"""Reads a saved Test.xls back with xlrd and checks the program's table: 50
rows of 7 columns, labels naming their cells, numbers in column F, currency
texts in column G. gnumeric's ssconvert and LibreOffice must give the same
table as CSV, Apache POI and SheetJS must read every cell as xlrd does, and
POI the document properties: the application, the user as author, creation
and save times of today.
Exits 1 with the reason when anything differs.

Arguments: the file, the folder of the reader programs (tests/xls/readers),
POI's class path, the folder holding SheetJS's "xlsx" package."""
import csv
import os
import pwd
import subprocess
import sys
import tempfile
import time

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
    number = book.sheet_names().index(sheet.name) + 1
    if (sheet.nrows, sheet.ncols) != (ROWS, COLUMNS):
        fail(f"sheet {sheet.name} is {sheet.nrows} x {sheet.ncols}")
    return sheet.name, number, [[sheet.cell(r, c) for c in range(COLUMNS)] for r in range(ROWS)]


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


def table_by_libreoffice(path, sheet_number):
    with tempfile.TemporaryDirectory() as folder:
        # The last field of the filter's options is the sheet to export, from 1.
        subprocess.run(["soffice", f"-env:UserInstallation=file://{folder}/profile", "--headless", "--convert-to",
                        f"csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,{sheet_number}",
                        "--outdir", folder, path], check=True, capture_output=True)
        name = os.path.splitext(os.path.basename(path))[0]
        with open(next(f"{folder}/{n}" for n in os.listdir(folder) if n.startswith(name)), newline="",
                  encoding="utf-8") as f:
            return list(csv.reader(f))


def check_converted(reader, converted, rows):
    if len(converted) != ROWS or any(len(line) != COLUMNS for line in converted):
        fail(f"{reader} gives {len(converted)} lines: {converted[:2]}")
    for r, (line, row) in enumerate(zip(converted, rows), start=1):
        for c, (text, cell) in enumerate(zip(line, row)):
            same = abs(float(text) - cell.value) < 1e-9 if c == 5 else text == cell.value
            if not same:
                fail(f"row {r} column {c + 1}: {reader} {text!r}, xlrd {cell.value!r}")


def dump(command, env=None):
    run = subprocess.run(command, capture_output=True, text=True, env=env)
    if run.returncode != 0:
        fail(f"{command[0]} fails: {run.stdout[-500:]}{run.stderr[-500:]}")
    return run.stdout


def check_other_readers(path, readers, poi_classpath, node_modules):
    by_xlrd = dump([sys.executable, f"{readers}/read_xls.py", path])
    by_poi = dump(["java", "-cp", poi_classpath, f"{readers}/ReadXls.java", path])
    by_sheetjs = dump(["node", f"{readers}/read_xls.js", path], dict(os.environ, NODE_PATH=node_modules))
    for name, other in (("Apache POI", by_poi), ("SheetJS", by_sheetjs)):
        if other != by_xlrd:
            differ = next(((a, b) for a, b in zip(other.splitlines(), by_xlrd.splitlines()) if a != b), None)
            fail(f"{name} reads the cells otherwise than xlrd: {differ}")
    properties = dict(line.split(" ", 1) for line in
                      dump(["java", "-cp", poi_classpath, f"{readers}/ReadXls.java", "--properties", path]).splitlines())
    user = pwd.getpwuid(os.getuid())
    author = user.pw_gecos.split(",")[0] or user.pw_name
    if bytes.fromhex(properties["author"]).decode("utf-16-le") != author:
        fail(f"the author is {properties['author']}, not {author!r}")
    if bytes.fromhex(properties["application"]).decode("utf-16-le") != "Microsoft Excel":
        fail(f"the application is {properties['application']}")
    now = time.time() * 1000
    created, saved = int(properties["created"]), int(properties["saved"])
    if not now - 600000 < created <= saved <= now + 1000:
        fail(f"created {created} and saved {saved} are not both within the last ten minutes")


def main():
    path = sys.argv[1]
    sheet_name, sheet_number, rows = table_by_xlrd(path)
    values = check_cells(rows)
    check_converted("ssconvert", table_by_ssconvert(path, sheet_name), rows)
    check_converted("LibreOffice", table_by_libreoffice(path, sheet_number), rows)
    check_other_readers(path, *sys.argv[2:5])
    print(f"{values} values")


main()
