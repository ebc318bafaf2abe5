' Checks and the verdict of a VBScript test; the test helper puts these lines
' before the script. A script calls Check, CheckEqual or CheckError for each
' finding and Verdict at its end; one that stops at an uncaught error leaves
' no verdict, and fails.
Dim checksFailed
checksFailed = 0

Sub Check(what, passed)
  If passed Then
    WScript.Echo "ok - " & what
  Else
    WScript.Echo "FAIL - " & what
    checksFailed = checksFailed + 1
  End If
End Sub

' Equal in type (TypeName) and in value: write CLng(1) or CDbl(1) for what
' the server must give as a Long or a Double.
Sub CheckEqual(what, actual, expected)
  Dim same
  same = (TypeName(actual) = TypeName(expected))
  If same And Not IsObject(actual) Then same = (actual = expected)
  If same Then
    Check what, True
  Else
    Check what & ": got " & Shown(actual) & ", expected " & Shown(expected), False
  End If
End Sub

' After a statement run under On Error Resume Next: the error number it left
' (0 for none), which is then cleared.
Sub CheckError(what, expected)
  Dim seen
  seen = Err.Number
  Err.Clear
  If seen = expected Then
    Check what, True
  Else
    Check what & ": got error &H" & Hex(seen) & ", expected &H" & Hex(expected), False
  End If
End Sub

Function Shown(value)
  If IsObject(value) Or IsNull(value) Or IsEmpty(value) Or IsArray(value) Then
    Shown = TypeName(value)
  Else
    Shown = TypeName(value) & " " & CStr(value)
  End If
End Function

' The script cannot judge here, for a reason outside the server (a script
' host that lacks a feature): the verdict is SKIP.
Sub Skip(why)
  WScript.Echo "SKIP - " & why
  WScript.Quit 0
End Sub

Sub Verdict()
  If checksFailed = 0 Then
    WScript.Echo "PASS"
  Else
    WScript.Echo "FAIL"
  End If
End Sub

' The script under test follows.
