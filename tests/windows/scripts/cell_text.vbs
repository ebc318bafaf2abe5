' Range.Text as a script reads it: each value under its number format and within
' its column, hashes where a number does not fit, a text whole however narrow,
' Null over cells that show different texts.
Set xl = CreateObject("Excel.Application")
Set wb = xl.Workbooks.Add
Set ws = wb.Worksheets(1)

Sub CheckText(value, format, expected)
  ws.Range("B2").Value = value
  ws.Range("B2").NumberFormat = format
  CheckEqual format & " shows " & expected, ws.Range("B2").Text, expected
End Sub

CheckText 1234.5, "#,##0.00", "1,234.50"
CheckText -234.5, """$""#,##0.00_);[Red]\(""$""#,##0.00\)", "($234.50)"
CheckText 0.285, "0.0%", "28.5%"
CheckText 12345, "0.00E+00", "1.23E+04"
CheckText 1.75, "# ?/?", "1 3/4"
CheckText 45000, "m/d/yyyy", "3/15/2023"
CheckText 45000, "d-mmm-yy", "15-Mar-23"
CheckText 45000.75, "h:mm AM/PM", "6:00 PM"
CheckText 1.5, "[h]:mm", "36:00"
CheckText 123456789, "0.00", "########"
CheckText 123456789012, "General", "1.23E+11"
CheckText "Kim", "0;-0;0;""to ""@", "to Kim"
CheckText "a text much wider than its column", "0.00", "a text much wider than its column"

ws.Range("B2").Value = 123456789
ws.Range("B2").NumberFormat = "0.00"
ws.Columns("B").ColumnWidth = 20
CheckEqual "a wider column shows the number", ws.Range("B2").Text, "123456789.00"

ws.Range("D1:E2").Value = 5
ws.Range("D1:E2").NumberFormat = "0.0"
CheckEqual "cells that show the same text", ws.Range("D1:E2").Text, "5.0"
ws.Range("E2").NumberFormat = "0.00"
Check "cells that show different texts read as Null", IsNull(ws.Range("D1:E2").Text)

ws.Range("F1").Formula = "=TEXT(45000,""dddd, mmmm d"")"
CheckEqual "TEXT in a formula", ws.Range("F1").Value, "Wednesday, March 15"

On Error Resume Next
ws.Range("A1").Text = "x"
Check "Text cannot be set", Err.Number <> 0
Err.Clear
On Error GoTo 0

wb.Close False
xl.Quit
Verdict
