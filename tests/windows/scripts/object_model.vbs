' The members of the Application, its workbooks and sheets that scripts use,
' with the results and the application's errors (1004, which VBScript shows
' for the scode &H800A03EC) as VBScript sees them: switches, Saved and Close,
' sheets added and deleted, End, CurrentRegion and Address, and the workbook
' saved beside the script.
Const xlDown = -4121, xlToRight = -4161, xlR1C1 = -4150, appError = 1004
Const xlEdgeBottom = 9, xlContinuous = 1

Set xl = CreateObject("Excel.Application")
CheckEqual "Version", xl.Version, "8.0"
CheckEqual "Name", xl.Name, "Microsoft Excel"
CheckEqual "DisplayAlerts at first", xl.DisplayAlerts, True
xl.ScreenUpdating = False
CheckEqual "ScreenUpdating put", xl.ScreenUpdating, False
xl.EnableEvents = False
CheckEqual "EnableEvents put", xl.EnableEvents, False
CheckEqual "StatusBar at first", xl.StatusBar, False
xl.StatusBar = "Working"
CheckEqual "StatusBar shows a text", xl.StatusBar, "Working"
xl.StatusBar = False
CheckEqual "StatusBar given back", xl.StatusBar, False
xl.SheetsInNewWorkbook = 2
Set wb = xl.Workbooks.Add
CheckEqual "SheetsInNewWorkbook sheets", wb.Worksheets.Count, CLng(2)
CheckEqual "Sheets is Worksheets", wb.Sheets.Count, CLng(2)
CheckEqual "the active sheet's cells", xl.Cells(1, 1).Address, "$A$1"
CheckEqual "Saved when new", wb.Saved, True

Set ws = wb.Worksheets(1)
ws.Range("A1:C3").Value = 7
CheckEqual "Saved after a change", wb.Saved, False
wb.Saved = True
ws.Range("A1").Font.Bold = True
CheckEqual "Saved after a font change", wb.Saved, False
wb.Saved = True
ws.Range("A1").Interior.ColorIndex = 6
CheckEqual "Saved after a fill change", wb.Saved, False
wb.Saved = True
ws.Range("A1").Borders(xlEdgeBottom).LineStyle = xlContinuous
CheckEqual "Saved after a border change", wb.Saved, False
CheckEqual "End(xlDown)", ws.Range("A1").End(xlDown).Address, "$A$3"
CheckEqual "End(xlToRight)", ws.Range("C1").End(xlToRight).Address, "$IV$1"
CheckEqual "CurrentRegion", ws.Range("B2").CurrentRegion.Address, "$A$1:$C$3"
CheckEqual "Address in R1C1 style", ws.Range("B2").Address(False, False, xlR1C1), "R[1]C[1]"
CheckEqual "Address with the book", ws.Range("B2").Address(, , , True), "[Book1]Sheet1!$B$2"
CheckEqual "Cells with a column letter", ws.Cells(2, "C").Address, "$C$2"
ws.Range("B2:C3").Select
CheckEqual "Selection", xl.Selection.Address, "$B$2:$C$3"
CheckEqual "ActiveCell", xl.ActiveCell.Address, "$B$2"

Set added = wb.Worksheets.Add
CheckEqual "an added sheet", added.Name, "Sheet3"
CheckEqual "is active", xl.ActiveSheet.Name, "Sheet3"
CheckEqual "its parent", added.Parent.Name, "Book1"
CheckEqual "three sheets", wb.Sheets.Count, CLng(3)
added.Delete
CheckEqual "two sheets after Delete", wb.Sheets.Count, CLng(2)

On Error Resume Next
name = added.Name
CheckError "a deleted sheet answers with an error", appError
xl.Run "Refresh"
CheckError "Run of a missing macro", appError
xl.SheetsInNewWorkbook = 0
CheckError "SheetsInNewWorkbook 0", appError
ws.Cells(65537, 1).Value = 1
Check "no row 65,537", Err.Number <> 0
Err.Clear
wb.Worksheets(2).Delete
CheckError "deleting one of two", 0
wb.Worksheets(1).Delete
CheckError "the last sheet stays", appError
wb.Close
CheckError "a changed workbook is not closed without an answer", appError
On Error GoTo 0
CheckEqual "still open", xl.Workbooks.Count, CLng(1)

folder = Left(WScript.ScriptFullName, InStrRev(WScript.ScriptFullName, "\"))
wb.SaveAs folder & "object_model.xls"
CheckEqual "Saved after SaveAs", wb.Saved, True
CheckEqual "FullName", wb.FullName, folder & "object_model.xls"
wb.SaveAs folder & "object_model.xls"
CheckEqual "SaveAs over its own file", wb.Saved, True
xl.DisplayAlerts = False
ws.Range("A1").Value = "changed"
wb.Close
CheckEqual "with alerts off Close discards", xl.Workbooks.Count, CLng(0)
xl.Quit
Verdict
