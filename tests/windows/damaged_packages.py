"""Writes the damaged .xlsx packages open_xlsx.vbs must see refused into a folder.

Each is a small package of one worksheet with one fault, packed as writers pack
them. Usage: damaged_packages.py <folder>
"""
import io
import sys
import zipfile
from pathlib import Path

MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
RELATIONSHIPS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PACKAGE_RELATIONSHIPS = "http://schemas.openxmlformats.org/package/2006/relationships"
SHEET = "xl/worksheets/sheet1.xml"
STYLES = "xl/styles.xml"


def relationships(*entries):
    inside = "".join(f'<Relationship Id="{id}" Type="{RELATIONSHIPS}/{kind}" Target="{target}"/>'
                     for id, kind, target in entries)
    return f'<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="{PACKAGE_RELATIONSHIPS}">{inside}</Relationships>'


def sheet(rows, before=""):
    return f'{before}<worksheet xmlns="{MAIN}"><sheetData>{rows}</sheetData></worksheet>'


# A sheet of many rows, whose part is larger than one piece of unpacking.
LONG_SHEET = sheet("".join(f'<row r="{n}"><c r="A{n}"><v>{n}</v></c></row>' for n in range(1, 4000)))


def package(rows='<row r="1"><c r="A1"><v>1</v></c></row>', changes=None):
    """The parts of a workbook of one sheet holding `rows`, with `changes` made (None removes a part)."""
    parts = {
        "_rels/.rels": relationships(("rId1", "officeDocument", "xl/workbook.xml")),
        "xl/workbook.xml": f'<workbook xmlns="{MAIN}" xmlns:r="{RELATIONSHIPS}"><sheets>'
                           '<sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>',
        "xl/_rels/workbook.xml.rels": relationships(("rId1", "worksheet", "worksheets/sheet1.xml"),
                                                    ("rId2", "sharedStrings", "sharedStrings.xml"),
                                                    ("rId3", "styles", "styles.xml")),
        SHEET: sheet(rows),
        "xl/sharedStrings.xml": f'<sst xmlns="{MAIN}"><si><t>only</t></si></sst>',
        STYLES: f'<styleSheet xmlns="{MAIN}"/>',
    }
    for name, content in (changes or {}).items():
        if content is None:
            del parts[name]
        else:
            parts[name] = content
    return parts


def packed(parts):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, content in parts.items():
            archive.writestr(name, content)
    return buffer.getvalue()


def with_part_overwritten(parts, name):
    """The packed parts with the compressed bytes of `name` overwritten, so that it no longer inflates."""
    data = bytearray(packed(parts))
    with zipfile.ZipFile(io.BytesIO(bytes(data))) as archive:
        info = archive.getinfo(name)
    local_header = 30
    start = info.header_offset + local_header + len(info.filename.encode()) + len(info.extra)
    data[start:start + info.compress_size] = b"\xff" * info.compress_size
    return bytes(data)


def main(folder):
    good = packed(package())
    files = {
        "text.xlsx": b"a,b\r\n",
        "cut_short.xlsx": good[: len(good) // 2],
        "no_workbook.xlsx": packed({"readme.txt": "hello"}),
        "sheet_not_well_formed.xlsx": packed(package('<row><c r="A1"><v>1</v></row>')),
        "sheet_cut_short.xlsx": packed(package(changes={SHEET: LONG_SHEET[: len(LONG_SHEET) // 2]})),
        "sheet_unclosed.xlsx": packed(package(changes={
            SHEET: f'<worksheet xmlns="{MAIN}"><sheetData><row r="1"><c r="A1"><v>1</v></c></row>'})),
        "sheet_empty.xlsx": packed(package(changes={SHEET: ""})),
        "styles_not_well_formed.xlsx": packed(package(changes={
            STYLES: f'<styleSheet xmlns="{MAIN}"><fonts><font></fonts></styleSheet>'})),
        "document_type.xlsx": packed(package(changes={SHEET: sheet(
            '<row r="1"><c r="A1" t="inlineStr"><is><t>&e;</t></is></c></row>',
            '<!DOCTYPE worksheet [<!ENTITY e "expanded">]>')})),
        "damaged_part.xlsx": with_part_overwritten(package(changes={SHEET: LONG_SHEET}), SHEET),
        "row_beyond_the_sheet.xlsx": packed(package('<row><c r="A65537"><v>1</v></c></row>')),
        "missing_shared_string.xlsx": packed(package('<row><c r="A1" t="s"><v>3</v></c></row>')),
        "sheet_part_missing.xlsx": packed(package(changes={SHEET: None})),
    }
    for name, data in files.items():
        (Path(folder) / name).write_bytes(data)


if __name__ == "__main__":
    main(sys.argv[1])
