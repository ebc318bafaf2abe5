' How VBScript reaches the server: names in any case, default members with
' forwarded arguments, omitted optional arguments, For Each, and the errors
' the application raises. Prints "passed" when every check holds.
Option Explicit
On Error Resume Next
Dim failures, xl, wb, ws, sheet, names, count, value
failures = 0

Sub Fail(text)
  WScript.Echo "FAIL: " & text
  failures = failures + 1
End Sub

' Reports an error the statement before raised.
Sub Step(label)
  If Err.Number <> 0 Then Fail label & ": error " & Hex(Err.Number) & " " & Err.Description
  Err.Clear
End Sub

Sub Check(label, actual, expected)
  Step label
  If TypeName(actual) <> TypeName(expected) Then
    Fail label & ": got a " & TypeName(actual) & ", expected a " & TypeName(expected)
  ElseIf actual <> expected Then
    Fail label & ": got " & actual & ", expected " & expected
  End If
End Sub

' Expects the statement before to have raised `number`.
Sub Raised(label, number, source, description)
  If Err.Number <> number Then
    Fail label & ": error " & Hex(Err.Number) & ", expected " & Hex(number)
  ElseIf Err.Source <> source Or Err.Description <> description Then
    Fail label & ": raised by """ & Err.Source & """ as """ & Err.Description & """"
  End If
  Err.Clear
End Sub

Set xl = CreateObject("Excel.Application.8")
Step "CreateObject"
Set wb = xl.workbooks.ADD
Step "Workbooks.Add in any case, without parentheses"
Set ws = wb.Worksheets("sheet1")
Step "Worksheets(""sheet1"")"
value = ws.Name
Check "the sheet by name", value, "Sheet1"
value = xl.Workbooks(1).Name
Check "Workbooks(1)", value, "Book1"
value = wb.Worksheets(2).Name
Check "Worksheets(2)", value, "Sheet2"

ws.Cells(2, 3) = 5
Step "Cells(2, 3) = 5"
value = ws.Cells(2, 3).Value
Check "Cells(2, 3).Value", value, CDbl(5)
ws.Cells(2, "D") = "text"
Step "Cells(2, ""D"") = text"
value = ws.Cells(2, 4)
Check "a cell's default member", value, "text"
ws.Cells.Item(3, 1) = True
Step "Cells.Item(3, 1) = True"
value = ws.Cells(3, 1).Value
Check "Cells.Item(3, 1)", value, True
value = ws.Cells(9, 9).Value
Check "an empty cell", IsEmpty(value), True

names = ""
For Each sheet In wb.Worksheets
  names = names & sheet.Name & " "
Next
Check "For Each over Worksheets", names, "Sheet1 Sheet2 Sheet3 "
xl.Workbooks.Add
count = 0
For Each sheet In xl.Workbooks
  count = count + 1
Next
Check "For Each over Workbooks", count, 2

' The script host reports DISP_E_BADINDEX as "Subscript out of range" and an
' unknown name as "Object doesn't support this property or method".
ws.Cells(0, 1) = 1
If Err.Number <> 9 Then Fail "row 0: error " & Hex(Err.Number) & ", expected 9"
Err.Clear
value = ws.Name(1)
If Err.Number = 0 Then Fail "Name with an argument was accepted"
Err.Clear
xl.NoSuchMember
If Err.Number <> 438 Then Fail "an unknown name: error " & Hex(Err.Number) & ", expected 438"
Err.Clear

wb.SaveAs "calling.xls"
Step "SaveAs without a file format"
wb.SaveAs "calling97.xls", 56
Step "SaveAs with xlExcel8"
wb.Close False
Step "Close False"
value = ws.Name
Raised "a sheet of a closed workbook", 1004, "Microsoft Excel", "The workbook has been closed."
xl.Quit
Step "Quit"

If failures = 0 Then WScript.Echo "passed"
