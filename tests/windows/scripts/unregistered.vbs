' With the server unregistered, neither ProgID creates anything.
On Error Resume Next
For Each progId In Array("Excel.Application", "Excel.Application.8")
  Set xl = CreateObject(progId)
  CheckError progId & ": ActiveX component can't create object", 429
Next
On Error GoTo 0
Verdict
