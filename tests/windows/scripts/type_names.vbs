' TypeName of every object the server hands out, which VBScript reads from
' the object's type information. Prints "passed" when every check holds.
Option Explicit
On Error Resume Next
Dim failures, xl, wb, ws
failures = 0

Sub Expect(label, thing, expected)
  Dim actual
  actual = TypeName(thing)
  If Err.Number <> 0 Then
    WScript.Echo "FAIL: " & label & ": error " & Hex(Err.Number) & " " & Err.Description
    failures = failures + 1
  ElseIf actual <> expected Then
    WScript.Echo "FAIL: " & label & ": TypeName gave """ & actual & """, expected """ & expected & """"
    failures = failures + 1
  End If
  Err.Clear
End Sub

Set xl = CreateObject("Excel.Application.8")
Expect "the application", xl, "Application"
Expect "Workbooks", xl.Workbooks, "Workbooks"
Set wb = xl.Workbooks.Add
Expect "a workbook", wb, "Workbook"
Expect "Worksheets", wb.Worksheets, "Worksheets"
Set ws = wb.Worksheets(1)
Expect "a worksheet", ws, "Worksheet"
Expect "Cells", ws.Cells, "Range"
Expect "one cell", ws.Cells(2, 3), "Range"
Expect "the active window", xl.ActiveWindow, "Window"
' A cell's value is not an object; its TypeName is the value's.
ws.Cells(1, 1).Value = "text"
Expect "a cell's value", ws.Cells(1, 1).Value, "String"
wb.Close False
xl.Quit

If failures = 0 Then WScript.Echo "passed"
