"""Prints the format of every cell of an .xlsx file as openpyxl reads it, one line a cell:
"cell SHEET ROW COLUMN font=NAME/POINTS/BOLD/ITALIC/UNDERLINE/COLOUR fill=PATTERN/FOREGROUND/BACKGROUND
border=LEFT:COLOUR,RIGHT:COLOUR,TOP:COLOUR,BOTTOM:COLOUR align=HORIZONTAL/VERTICAL/WRAP/ROTATION format=CODE",
rows and columns from 0, colours as ARGB or '-' where none is given."""
import sys

import openpyxl


def colour(c):
    if c is None or c.type != "rgb" or c.rgb is None:
        return "-"
    return c.rgb


def main(path):
    book = openpyxl.load_workbook(path)
    lines = []
    for s, sheet in enumerate(book.worksheets):
        # The cells the file has, by row and column: iter_rows() would make every cell up to the
        # corner of the sheet.
        for _, cell in sorted(sheet._cells.items()):
            if cell.has_style is False:
                continue
            f, fill, b, a = cell.font, cell.fill, cell.border, cell.alignment
            sides = ",".join(f"{side.style or '-'}:{colour(side.color)}" for side in (b.left, b.right, b.top, b.bottom))
            lines.append(
                f"cell {s} {cell.row - 1} {cell.column - 1} "
                f"font={f.name}/{f.sz:g}/{'bold' if f.b else '-'}/{'italic' if f.i else '-'}/{f.u or '-'}/{colour(f.color)} "
                f"fill={fill.fill_type or '-'}/{colour(fill.fgColor)}/{colour(fill.bgColor)} border={sides} "
                f"align={a.horizontal or '-'}/{a.vertical or '-'}/{1 if a.wrap_text else 0}/{int(a.text_rotation or 0)} "
                f"format={cell.number_format}")
    sys.stdout.write("".join(line + "\n" for line in lines))


if __name__ == "__main__":
    main(sys.argv[1])
