' Sheets and ranges of the server given back to it as arguments, as VBScript
' gives them (in the local form they cross into the server's process and
' back): Worksheets.Add's Before and After, a Range between two ranges,
' Address relative to a range; another workbook's sheet, or an object of
' the wrong kind, is the application's error (1004) and changes nothing.
Const xlR1C1 = -4150, appError = 1004

Set xl = CreateObject("Excel.Application")
xl.DisplayAlerts = False
Set wb = xl.Workbooks.Add
Set ws = wb.Worksheets(1)

Set added = wb.Worksheets.Add(, wb.Worksheets(3))
CheckEqual "Add after the last sheet", added.Index, CLng(4)
Set first = wb.Worksheets.Add(ws)
CheckEqual "Add before the first sheet", first.Index, CLng(1)
CheckEqual "the first sheet moved on", ws.Index, CLng(2)

CheckEqual "Range of two ranges", ws.Range(ws.Range("B2"), ws.Cells(4, 3)).Address, "$B$2:$C$4"
CheckEqual "Range of a range and an address", ws.Range(ws.Range("D5:E6"), "A1").Address, "$A$1:$E$6"
CheckEqual "Address relative to a range", ws.Range("B2").Address(False, False, xlR1C1, , ws.Range("C3")), "R[-1]C[-1]"

Set other = xl.Workbooks.Add
On Error Resume Next
wb.Worksheets.Add , other.Worksheets(1)
CheckError "a sheet of another workbook", appError
wb.Worksheets.Add ws.Range("A1")
CheckError "a range where a sheet goes", appError
Set wrong = ws.Range(wb, "A1")
CheckError "a workbook where a range goes", appError
On Error GoTo 0
CheckEqual "no sheet added by a refused Add", wb.Worksheets.Count, CLng(5)

xl.Quit
Verdict
