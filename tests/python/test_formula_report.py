"""A report script with formulas, as users write them in Python: Formula puts
across sheets, Value of formula cells, HasFormula, automatic and manual
calculation with Calculate, WorksheetFunction beside the sheet's own SUM, a
sheet renamed and one deleted; saved as .xls and .xlsx and read by xlrd,
openpyxl, Apache POI (whose formula evaluator calculates every formula of the
.xls again, the renamed sheet's name in each) and LibreOffice (which
recalculates the .xls)."""

import csv
import os
import subprocess

import openpyxl
import xlrd

AUTOMATIC, MANUAL = -4105, -4135
XLSX = 51
REF_ERROR = 0x800A07E7 - 2**32  # #REF! as a VT_ERROR code
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
EVALUATE = os.path.join(ROOT, "tests", "spreadsheet", "EvaluateFormulas.java")
POI = "/usr/share/java/poi.jar:/usr/share/java/commons-collections4.jar:/usr/share/java/commons-math3.jar"

SALES = (("North", 120), ("South", 80), ("East", 200), ("West", 50))
FORMULAS = {
    "A1": "=SUM(Data!B1:B4)",
    "A2": "=AVERAGE(data!B1:B4)",
    "A3": '=VLOOKUP("East",Data!A1:B4,2,FALSE)',
    "A4": '=COUNTIF(Data!B1:B4,">=100")',
    "A5": '=IF(A1>400,"over","under")',
    "A6": "=Scratch!A1*2",
    "A7": "=IFERROR(Scratch!A1/0,-1)",
    "A8": "=ROUND(A2/3,2)&\" each\"",
}


def run(command, **kwargs):
    done = subprocess.run(command, capture_output=True, text=True, timeout=240, **kwargs)
    assert done.returncode == 0, done.stderr + done.stdout
    return done.stdout


def build_report(xl):
    wb = xl.Workbooks.Add()
    report, data, scratch = (wb.Worksheets(n) for n in (1, 2, 3))
    report.Name, data.Name, scratch.Name = "Report", "Data", "Scratch"
    data.Range("A1:B4").Value = SALES
    scratch.Range("A1").Value = 21
    for address, text in FORMULAS.items():
        report.Range(address).Formula = text
    return wb, report, data


def values(sheet, count):
    return [sheet.Range(f"A{row}").Value for row in range(1, count + 1)]


def test_a_report_with_formulas(xl, folder):
    wb, report, data = build_report(xl)
    assert values(report, 8) == [450.0, 112.5, 200.0, 2.0, "over", 42.0, -1.0, "37.5 each"]
    assert report.Range("A2").Formula == "=AVERAGE(Data!B1:B4)"
    assert report.Range("A1").HasFormula is True
    assert data.Range("B1").HasFormula is False
    assert report.Range("A1:A8").HasFormula is True
    assert xl.WorksheetFunction.Sum(data.Range("B1:B4")) == report.Range("A1").Value

    # Automatic calculation follows each change; manual waits for Calculate.
    data.Range("B4").Value = 150
    assert report.Range("A1").Value == 550.0
    xl.Calculation = MANUAL
    data.Range("B2").Value = 0
    assert report.Range("A1").Value == 550.0
    report.Calculate()
    assert report.Range("A1").Value == 470.0
    xl.Calculation = AUTOMATIC

    # A renamed sheet is renamed in the formulas; a deleted one leaves #REF!.
    data.Name = "Q1 sales"
    assert report.Range("A1").Formula == "=SUM('Q1 sales'!B1:B4)"
    assert report.Range("A3").Formula == "=VLOOKUP(\"East\",'Q1 sales'!A1:B4,2,FALSE)"
    wb.Worksheets("Scratch").Delete()
    assert report.Range("A6").Formula == "=#REF!A1*2"
    assert report.Range("A6").Value == REF_ERROR
    assert report.Range("A7").Value == -1.0
    shown = values(report, 8)
    assert shown == [470.0, 117.5, 200.0, 3.0, "over", REF_ERROR, -1.0, "39.17 each"]

    wb.SaveAs(str(folder / "report.xls"))
    wb.SaveAs(str(folder / "report.xlsx"), FileFormat=XLSX)

    # xlrd: the results the server saved.
    book = xlrd.open_workbook(str(folder / "report.xls"))
    assert book.sheet_names() == ["Report", "Q1 sales"]
    saved = [book.sheet_by_index(0).cell(row, 0) for row in range(8)]
    assert [cell.value for cell in saved if cell.ctype != xlrd.XL_CELL_ERROR] == [
        value for value in shown if value != REF_ERROR]
    assert saved[5].ctype == xlrd.XL_CELL_ERROR and xlrd.error_text_from_code[saved[5].value] == "#REF!"

    # openpyxl: each formula as the server gives it.
    sheet = openpyxl.load_workbook(str(folder / "report.xlsx"))["Report"]
    assert [sheet[f"A{row}"].value for row in range(1, 9)] == [
        report.Range(f"A{row}").Formula for row in range(1, 9)]

    # Apache POI: its evaluator finds every saved result again, the renamed sheet named.
    lines = run(["java", "-cp", POI, EVALUATE, str(folder / "report.xls")]).splitlines()
    assert len(lines) == 8
    for line in lines:
        formula, cached, evaluated = line.split(" | ")
        assert cached == evaluated, line
    assert lines[0] == "0 A1 SUM('Q1 sales'!B1:B4) | number 470 | number 470"

    # LibreOffice calculates the .xls it opens and shows what the server shows.
    out = folder / "lo"
    run(["soffice", f"-env:UserInstallation=file://{folder}/lo-profile", "--headless", "--convert-to", "csv",
         "--outdir", str(out), str(folder / "report.xls")])
    with open(out / "report.csv", encoding="utf-8") as rows:
        column = [row[0] for row in csv.reader(rows)]
    assert column == ["470", "117.5", "200", "3", "over", "#REF!", "-1", "39.17 each"], column


def test_properties_with_optional_arguments_are_called_inside_assertions(xl):
    ws = xl.Workbooks.Add().Worksheets(1)
    # pytest rewrites the assertion, reading Offset and Address before it calls them.
    assert ws.Range("B2").Offset(1, 0).Address(False, False) == "B3"


def test_saved_formulas_open_again_with_their_results(xl, folder):
    wb, report, _ = build_report(xl)
    saved = [(report.Range(f"A{row}").Formula, report.Range(f"A{row}").Value) for row in range(1, 9)]
    wb.SaveAs(str(folder / "again.xls"))
    wb.SaveAs(str(folder / "again.xlsx"), FileFormat=XLSX)
    wb.Close(SaveChanges=False)

    # Excel 97 files have no IFERROR: it is written, and so read, as IF(ISERROR(...)).
    in_xls = list(saved)
    in_xls[6] = ("=IF(ISERROR(Scratch!A1/0),-1,Scratch!A1/0)", saved[6][1])
    for name, expected in (("again.xls", in_xls), ("again.xlsx", saved)):
        sheet = xl.Workbooks.Open(str(folder / name)).Worksheets("Report")
        opened = [(sheet.Range(f"A{row}").Formula, sheet.Range(f"A{row}").Value) for row in range(1, 9)]
        assert opened == expected, name
        assert sheet.Range("A1:A8").HasFormula is True

        # What was opened calculates on: a change reaches the formulas reading it.
        sheet.Parent.Worksheets("Data").Range("B1").Value = 1000
        assert sheet.Range("A1").Value == saved[0][1] + 1000 - 120, name
        sheet.Parent.Close(SaveChanges=False)
