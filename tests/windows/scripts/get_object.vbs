' GetObject with no path and a class attaches to the running instance, under
' either ProgID; the test runs a spreadsheet_server.exe started as a user
' starts it, with no workbook.
On Error Resume Next
Set xl = GetObject(, "Excel.Application")
seen = Err.Number
Err.Clear
On Error GoTo 0
If seen = 445 Then Skip "this script host's GetObject has no form with a class name (error 445)"
CheckEqual "GetObject(, ""Excel.Application"") attaches", seen, 0
CheckEqual "to the running instance, with no workbook", xl.Workbooks.Count, CLng(0)
Set again = GetObject(, "Excel.Application.8")
again.Workbooks.Add
CheckEqual "both names reach the same instance", xl.Workbooks.Count, CLng(1)
Verdict
