' A report laid out as scripts lay theirs out: column widths and AutoFit, a row
' height, a merged title, the page setup, frozen panes and gridlines, each read
' back; refused values raise the application's error 1004; the workbook is saved.
Set xl = CreateObject("Excel.Application")
Set wb = xl.Workbooks.Add
Set ws = wb.Worksheets(1)
ws.Cells(1, 1).Value = "Quarterly sales by region"
ws.Cells(2, 1).Value = "Region"
ws.Cells(2, 2).Value = "Amount"
ws.Cells(3, 1).Value = "North and the islands"
ws.Cells(3, 2).Value = 1200.5

ws.Range("A1:B1").Merge
CheckEqual "the title is merged", ws.Range("B1").MergeCells, True
CheckEqual "its merged area", ws.Range("B1").MergeArea.Address, "$A$1:$B$1"
CheckEqual "a partly merged range", IsNull(ws.Range("A1:B2").MergeCells), True

ws.Columns("B:C").ColumnWidth = 12
CheckEqual "a width set on columns", ws.Range("C5").ColumnWidth, CDbl(12)
CheckEqual "widths that differ", IsNull(ws.Range("A1:B1").ColumnWidth), True
ws.Range("A2:A3").Columns.AutoFit
Check "AutoFit widens the column to its longest text", ws.Columns(1).ColumnWidth > 15
ws.Rows(2).RowHeight = 20.25
CheckEqual "a row height", ws.Range("A2").RowHeight, CDbl(20.25)
CheckEqual "a range's top in points", ws.Range("B3").Top, CDbl(33)
CheckEqual "a column's width in points: 89 pixels", ws.Range("B1").Width, CDbl(66.75)

On Error Resume Next
ws.Range("A1").ColumnWidth = 300
CheckError "a width beyond 255 characters", 1004
ws.Range("A1").AutoFit
CheckError "AutoFit of plain cells", 1004
On Error GoTo 0

Set setup = ws.PageSetup
CheckEqual "the default header", setup.CenterHeader, "&A"
CheckEqual "the default left margin", setup.LeftMargin, CDbl(54)
setup.Orientation = 2
setup.CenterFooter = "Page &P of &N"
setup.LeftMargin = xl.InchesToPoints(0.5)
setup.PrintTitleRows = "$2:$2"
setup.Zoom = False
setup.FitToPagesWide = 1
setup.FitToPagesTall = False
CheckEqual "landscape", setup.Orientation, CLng(2)
CheckEqual "the footer", setup.CenterFooter, "Page &P of &N"
CheckEqual "a margin in points", setup.LeftMargin, CDbl(36)
CheckEqual "the title rows", setup.PrintTitleRows, "$2:$2"
CheckEqual "fitted to pages", setup.Zoom, False
On Error Resume Next
setup.Zoom = 5
CheckError "a zoom below 10 %", 1004
On Error GoTo 0

Set window = xl.ActiveWindow
window.DisplayGridlines = False
window.SplitRow = 2
window.FreezePanes = True
CheckEqual "gridlines hidden", window.DisplayGridlines, False
CheckEqual "panes frozen", window.FreezePanes, True
CheckEqual "below the second row", window.SplitRow, CLng(2)

folder = Left(WScript.ScriptFullName, InStrRev(WScript.ScriptFullName, "\"))
wb.SaveAs folder & "layout.xls"
Check "the laid out workbook is saved", CreateObject("Scripting.FileSystemObject").FileExists(folder & "layout.xls")
wb.Close False
xl.Quit
Verdict
