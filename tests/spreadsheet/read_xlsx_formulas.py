#!/usr/bin/python3
"""Every formula cell of the first sheet of an .xlsx as openpyxl reads it, one line each:
<cell> <formula> | <cached result>, the result as Python's repr of what openpyxl gives."""
import sys

import openpyxl

formulas = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
results = openpyxl.load_workbook(sys.argv[1], data_only=True).worksheets[0]
for row in formulas.iter_rows():
    for cell in row:
        if cell.data_type == "f":
            print(f"{cell.coordinate} {cell.value} | {results[cell.coordinate].value!r}")
