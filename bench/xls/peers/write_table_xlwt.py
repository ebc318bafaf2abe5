"""Writes the benchmark's table (see ../table_data.h) as .xls with xlwt."""
import sys

import xlwt

CATEGORIES = ["Fasteners", "Tools", "Paint", "Garden", "Electrical", "Plumbing", "Lumber"]


def main(path):
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Table")
    for row in range(65536):
        price = (row % 997) * 0.25 + 1
        quantity = row % 50 + 1
        values = (row + 1.0, "Product %d" % (row * 7919 % 100000), CATEGORIES[row % 7], price,
                  float(quantity), price * quantity, "in stock" if row % 3 else "reorder \u20ac %d" % row)
        for column, value in enumerate(values):
            sheet.write(row, column, value)
    book.save(path)


main(sys.argv[1])
