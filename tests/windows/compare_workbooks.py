#!/usr/bin/env python3
"""Compares two workbook files as xlrd reads them: the same sheets in the same
order, and in each the same cells with the same types and values. The
workbooks must hold the expected number of non-empty cells in all.

Usage: compare_workbooks.py <expected.xls> <actual.xls> <non-empty cell count>
"""
import sys

import xlrd


def cells(path):
    """{sheet name: {(row, column): (type, value)}} of the non-empty cells, sheets in tab order."""
    book = xlrd.open_workbook(path)
    contents = {}
    for sheet in book.sheets():
        contents[sheet.name] = {
            (row, column): (sheet.cell_type(row, column), sheet.cell_value(row, column))
            for row in range(sheet.nrows)
            for column in range(sheet.ncols)
            if sheet.cell_type(row, column) not in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK)
        }
    return contents


def differences(expected, actual):
    if list(expected) != list(actual):
        return [f"sheets {list(actual)}, expected {list(expected)}"]
    found = []
    for name, expected_cells in expected.items():
        actual_cells = actual[name]
        for position in sorted(set(expected_cells) | set(actual_cells)):
            want, got = expected_cells.get(position), actual_cells.get(position)
            if want != got:
                found.append(f"{name}!R{position[0] + 1}C{position[1] + 1}: {got!r}, expected {want!r}")
    return found


def main():
    expected_path, actual_path, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
    expected, actual = cells(expected_path), cells(actual_path)
    faults = differences(expected, actual)
    held = sum(len(sheet) for sheet in actual.values())
    if held != count:
        faults.append(f"{actual_path} holds {held} values, expected {count}")
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
