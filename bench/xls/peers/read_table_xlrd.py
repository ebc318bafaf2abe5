"""Opens a workbook with xlrd and reads every cell's value, as the benchmark's peer."""
import sys

import xlrd

book = xlrd.open_workbook(sys.argv[1])
count = 0
for sheet in book.sheets():
    for row in range(sheet.nrows):
        count += len(sheet.row_values(row))
print(count)
