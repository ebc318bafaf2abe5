#!/usr/bin/env python3
"""Prints the format of each cell of the first sheet of an .xlsx file that has one, as openpyxl
reads it, a line a cell:

    <cell> value=<value> font=<name>,<size>,b<0|1>,i<0|1>,u<underline>,<rgb> fill=<pattern>,<fg>,<bg>
      border=<left>,<right>,<top>,<bottom> align=<horizontal>,<vertical>,wrap<0|1>,rot<rotation>
      format=<number format>

Colours are openpyxl's ARGB texts, or "-" where the file names none.
"""
import sys

import openpyxl


def rgb(color):
    return color.rgb if color is not None and color.type == "rgb" else "-"


def side(border_side):
    return "%s/%s" % (border_side.style or "none", rgb(border_side.color))


book = openpyxl.load_workbook(sys.argv[1])
sheet = book.worksheets[0]
for row in sheet.iter_rows():
    for cell in row:
        if not cell.has_style:
            continue
        font, fill, border, align = cell.font, cell.fill, cell.border, cell.alignment
        print(
            "%s value=%r font=%s,%g,b%d,i%d,u%s,%s fill=%s,%s,%s border=%s,%s,%s,%s align=%s,%s,wrap%d,rot%d format=%s"
            % (cell.coordinate, cell.value, font.name, font.sz, bool(font.b), bool(font.i), font.u or "none",
               rgb(font.color), fill.patternType or "none", rgb(fill.fgColor), rgb(fill.bgColor),
               side(border.left), side(border.right), side(border.top), side(border.bottom),
               align.horizontal or "general", align.vertical or "bottom", bool(align.wrap_text),
               align.text_rotation or 0, cell.number_format))
