"""Dumps every sheet and non-empty cell of an .xls file as read by xlrd.

One line per sheet:  sheet <index> <name as UTF-16LE hex>
One line per cell:   cell <sheet> <row> <column> <kind> <value>
where kind is number (value as the 16 hex digits of its IEEE 754 bits), text (UTF-16LE hex)
boolean (0 or 1) or error (its code in decimal). ReadXls.java (Apache POI) and read_xls.js (SheetJS) write the same dump.
"""
import struct
import sys

import xlrd


def utf16_hex(text):
    return text.encode("utf-16-le", "surrogatepass").hex()


def number_bits(value):
    return "%016x" % struct.unpack("<Q", struct.pack("<d", value))[0]


def main(path):
    book = xlrd.open_workbook(path)
    out = []
    for index, sheet in enumerate(book.sheets()):
        out.append("sheet %d %s" % (index, utf16_hex(sheet.name)))
        for row in range(sheet.nrows):
            for column, cell in enumerate(sheet.row(row)):
                if cell.ctype == xlrd.XL_CELL_NUMBER:
                    value = "number " + number_bits(float(cell.value))
                elif cell.ctype == xlrd.XL_CELL_TEXT:
                    value = "text " + utf16_hex(cell.value)
                elif cell.ctype == xlrd.XL_CELL_BOOLEAN:
                    value = "boolean %d" % cell.value
                elif cell.ctype == xlrd.XL_CELL_ERROR:
                    value = "error %d" % cell.value
                elif cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                    continue
                else:
                    value = "unexpected %d %r" % (cell.ctype, cell.value)
                out.append("cell %d %d %d %s" % (index, row, column, value))
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
