#!/usr/bin/env python3
"""Prints every cell of an Excel 97 workbook as xlrd reads it, or of an .xlsx
workbook as openpyxl reads it, one line each:
SHEET ROW COLUMN TYPE VALUE, tab-separated, rows and columns 1-based. Texts
are JSON strings (the exact UTF-16 units), numbers in shortest form.

usage: read_cells.py WORKBOOK"""
import json
import sys

import xlrd

KINDS = {xlrd.XL_CELL_TEXT: "text", xlrd.XL_CELL_NUMBER: "number", xlrd.XL_CELL_BOOLEAN: "boolean"}


def print_xlsx(path):
    import openpyxl

    book = openpyxl.load_workbook(path, read_only=True)
    for sheet in book.worksheets:
        print("sheet\t%s" % json.dumps(sheet.title))
        for row in sheet.iter_rows():
            for cell in row:
                if cell.value is None:
                    continue
                if isinstance(cell.value, bool):
                    kind, value = "boolean", "true" if cell.value else "false"
                elif isinstance(cell.value, str):
                    kind, value = "text", json.dumps(cell.value)
                else:
                    kind, value = "number", repr(float(cell.value))
                print("%s\t%d\t%d\t%s\t%s" % (sheet.title, cell.row, cell.column, kind, value))


def main():
    if sys.argv[1].lower().endswith(".xlsx"):
        print_xlsx(sys.argv[1])
        return
    book = xlrd.open_workbook(sys.argv[1], ragged_rows=True)
    for sheet in book.sheets():
        print("sheet\t%s" % json.dumps(sheet.name))
        for row in range(sheet.nrows):
            for column in range(sheet.row_len(row)):
                cell = sheet.cell(row, column)
                if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                    continue
                kind = KINDS.get(cell.ctype, str(cell.ctype))
                value = json.dumps(cell.value) if kind == "text" else repr(cell.value)
                if kind == "boolean":
                    value = "true" if cell.value else "false"
                print("%s\t%d\t%d\t%s\t%s" % (sheet.name, row + 1, column + 1, kind, value))


if __name__ == "__main__":
    main()
