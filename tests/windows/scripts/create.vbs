' CreateObject finds the server under the ProgID scripts use, in any letter
' case, and under its versioned one; every instance is an application of its
' own; an unregistered ProgID is refused as Windows refuses it.
For Each progId In Array("Excel.Application", "excel.APPLICATION", "Excel.Application.8")
  Set xl = CreateObject(progId)
  CheckEqual progId & " gives the Application", xl.Name, "Microsoft Excel"
  xl.Quit
  Set xl = Nothing
Next

Set one = CreateObject("Excel.Application")
Set other = CreateObject("Excel.Application")
one.Workbooks.Add
CheckEqual "the first instance has the workbook added to it", one.Workbooks.Count, CLng(1)
CheckEqual "the second instance has none", other.Workbooks.Count, CLng(0)
one.Quit
other.Quit

On Error Resume Next
Set missing = CreateObject("Excel.Application.9")
CheckError "an unregistered ProgID: ActiveX component can't create object", 429
On Error GoTo 0
Verdict
