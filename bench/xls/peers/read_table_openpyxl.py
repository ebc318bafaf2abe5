"""Opens an .xlsx workbook with openpyxl (read-only, the fast mode) and reads every cell's value."""
import sys

import openpyxl

book = openpyxl.load_workbook(sys.argv[1], read_only=True)
count = 0
for sheet in book.worksheets:
    for row in sheet.iter_rows(values_only=True):
        count += len(row)
print(count)
