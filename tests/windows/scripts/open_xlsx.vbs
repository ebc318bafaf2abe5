' Workbooks.Open of .xlsx files: a workbook saved by the server opens again
' with its sheets, values, formats and formulas, and calculates on; damaged
' packages, which the test puts in the folder XLFILL_DAMAGED_FOLDER names, are
' refused with the application's error 1004 and a description of the cause,
' and leave no workbook open.
Const xlOpenXMLWorkbook = 51
Set files = CreateObject("Scripting.FileSystemObject")
here = files.GetAbsolutePathName(".")
damaged = CreateObject("WScript.Shell").Environment("PROCESS")("XLFILL_DAMAGED_FOLDER")
Check "the test names the folder of damaged packages", damaged <> ""

Set xl = CreateObject("Excel.Application")
xl.DisplayAlerts = False
Set wb = xl.Workbooks.Add
Set ws = wb.Worksheets(1)
ws.Name = "Figures"
ws.Range("A1:C1").Value = Array("Region", 1234.5, True)
ws.Range("A1").Font.Bold = True
ws.Range("A1").Interior.ColorIndex = 6
ws.Range("B1").NumberFormat = "#,##0.00"
ws.Range("A2").Value = 0.1
ws.Range("A3").Value = -1E+300
ws.Range("B2").Value = 2
ws.Range("B3").Formula = "=B1*B2"
ws.Range("C2").Formula = "=IF(C1,""yes"",""no"")"
ws.Range("C3").Formula = "=1/0"
ws.Range("D1").Value = DateSerial(2024, 2, 29)
ws.Range("D1").NumberFormat = "yyyy-mm-dd"
ws.Range("E1").Value = "a & <b> ""quoted"""
ws.Range("D2:E3").Merge
ws.Columns(1).ColumnWidth = 20
ws.Columns(4).ColumnWidth = 12
wb.Worksheets.Add(, ws).Name = "Notes"
wb.Worksheets("Notes").Range("B2").Value = "  kept spaces  "
wb.SaveAs here & "\saved.xlsx", xlOpenXMLWorkbook
wb.Close False
CheckEqual "the saved workbook is closed", xl.Workbooks.Count, CLng(0)

Set opened = xl.Workbooks.Open(here & "\saved.xlsx")
CheckEqual "the opened workbook takes the file's name", opened.Name, "saved.xlsx"
CheckEqual "every sheet", opened.Worksheets.Count, CLng(4)
Set ws = opened.Worksheets(1)
CheckEqual "the first sheet's name", ws.Name, "Figures"
CheckEqual "the second sheet's name", opened.Worksheets(2).Name, "Notes"
CheckEqual "a text", ws.Range("A1").Value, "Region"
CheckEqual "a number", ws.Range("B1").Value, CDbl(1234.5)
CheckEqual "a number that has no short binary form", ws.Range("A2").Value, CDbl(0.1)
CheckEqual "a large negative number", ws.Range("A3").Value, CDbl(-1E+300)
CheckEqual "a boolean", ws.Range("C1").Value, True
CheckEqual "markup characters in a text", ws.Range("E1").Value, "a & <b> ""quoted"""
CheckEqual "spaces around a text", opened.Worksheets(2).Range("B2").Value, "  kept spaces  "
CheckEqual "an empty cell", IsEmpty(ws.Range("F9").Value), True
CheckEqual "the number format", ws.Range("B1").NumberFormat, "#,##0.00"
CheckEqual "the text the format shows", ws.Range("B1").Text, "1,234.50"
CheckEqual "a date format", ws.Range("D1").Text, "2024-02-29"
CheckEqual "a date", ws.Range("D1").Value, DateSerial(2024, 2, 29)
CheckEqual "bold", ws.Range("A1").Font.Bold, True
CheckEqual "not bold", ws.Range("A2").Font.Bold, False
CheckEqual "the fill", ws.Range("A1").Interior.ColorIndex, CLng(6)
CheckEqual "the merged area", ws.Range("E3").MergeArea.Address, "$D$2:$E$3"
CheckEqual "the column width", ws.Columns(1).ColumnWidth, CDbl(20)
CheckEqual "a formula", ws.Range("B3").Formula, "=B1*B2"
CheckEqual "its result", ws.Range("B3").Value, CDbl(2469)
CheckEqual "a formula of texts", ws.Range("C2").Formula, "=IF(C1,""yes"",""no"")"
CheckEqual "its text result", ws.Range("C2").Value, "yes"
CheckEqual "a formula whose result is an error", ws.Range("C3").Text, "#DIV/0!"
ws.Range("B2").Value = 3
CheckEqual "the opened workbook calculates on", ws.Range("B3").Value, CDbl(3703.5)
opened.Close False

' File, part of the description.
cases = Array( _
  "text.xlsx", "neither an Excel 97 nor an .xlsx workbook", _
  "cut_short.xlsx", "not an .xlsx workbook", _
  "no_workbook.xlsx", "without a workbook", _
  "sheet_not_well_formed.xlsx", "sheet1.xml is not well-formed XML", _
  "sheet_cut_short.xlsx", "sheet1.xml is not well-formed XML", _
  "sheet_unclosed.xlsx", "sheet1.xml is not well-formed XML", _
  "sheet_empty.xlsx", "sheet1.xml is not well-formed XML", _
  "styles_not_well_formed.xlsx", "styles.xml is not well-formed XML", _
  "document_type.xlsx", "declares a document type", _
  "damaged_part.xlsx", "sheet1.xml is damaged", _
  "row_beyond_the_sheet.xlsx", "beyond the 65,536 rows", _
  "missing_shared_string.xlsx", "shared string that does not exist", _
  "sheet_part_missing.xlsx", "is missing")
For i = 0 To UBound(cases) Step 2
  On Error Resume Next
  Set refused = xl.Workbooks.Open(damaged & "\" & cases(i))
  number = Err.Number
  description = Err.Description
  Err.Clear
  On Error GoTo 0
  CheckEqual cases(i) & " is refused with 1004", number, CLng(1004)
  Check cases(i) & " is refused for its cause (" & description & ")", InStr(description, cases(i + 1)) > 0
  CheckEqual cases(i) & " leaves no workbook open", xl.Workbooks.Count, CLng(0)
  If xl.Workbooks.Count > 0 Then xl.Workbooks(1).Close False
Next

xl.Quit
Verdict
