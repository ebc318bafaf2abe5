' A short report as scripts write one, in the forms the server answers today:
' a workbook, a header and figures written cell by cell, a total computed from
' what reads back, the names of sheet and workbook, and the workbook saved
' beside the script.
regions = Array("North", "South", "East", "West")
amounts = Array(1200.5, 980, 1530.25, 760)

Set xl = CreateObject("Excel.Application")
xl.Visible = True
CheckEqual "Visible reads back", xl.Visible, True
Set wb = xl.Workbooks.Add
Set ws = wb.Worksheets.Item(1)
Set cells = ws.Cells
cells.Item(1, 1).Value = "Region"
cells.Item(1, 2).Value = "Amount"
For i = 0 To UBound(regions)
  cells.Item(i + 2, 1).Value = regions(i)
  cells.Item(i + 2, 2).Value = amounts(i)
Next
total = 0
For row = 2 To UBound(regions) + 2
  total = total + cells.Item(row, 2).Value
Next
cells.Item(UBound(regions) + 3, 1).Value = "Total"
cells.Item(UBound(regions) + 3, 2).Value = total

CheckEqual "a text reads back", cells.Item(1, 2).Value, "Amount"
CheckEqual "a figure reads back as a Double", cells.Item(2, 2).Value, CDbl(1200.5)
CheckEqual "the total of what was read back", cells.Item(6, 2).Value, CDbl(4470.75)
CheckEqual "the sheet", ws.Name, "Sheet1"
CheckEqual "the workbook", wb.Name, "Book1"
CheckEqual "the workbook is the active one", xl.ActiveWorkbook.Name, "Book1"
CheckEqual "one workbook open", xl.Workbooks.Count, CLng(1)

folder = Left(WScript.ScriptFullName, InStrRev(WScript.ScriptFullName, "\"))
wb.SaveAs folder & "report.xls"
Check "the workbook is saved beside the script", CreateObject("Scripting.FileSystemObject").FileExists(folder & "report.xls")
wb.Close
CheckEqual "no workbook open after Close", xl.Workbooks.Count, CLng(0)
xl.Quit
Verdict
