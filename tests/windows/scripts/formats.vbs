' Cell formats as scripts set them: fonts, fills, borders, alignment,
' wrapping, orientation and number formats, with the application's constants,
' read back, Null over cells that differ, a refused value, and the workbook
' saved with its formats.
Const xlCenter = -4108, xlTop = -4160, xlEdgeBottom = 9, xlEdgeLeft = 7, xlContinuous = 1
Const xlThick = 4, xlDash = -4115, xlMedium = -4138, xlGray50 = -4125, xlNone = -4142
Const xlUnderlineStyleDouble = -4119, xlUpward = -4171, xlColorIndexAutomatic = -4105

Set xl = CreateObject("Excel.Application")
Set wb = xl.Workbooks.Add
Set ws = wb.Worksheets(1)

ws.Range("A1:C1").Value = Array("Region", "Amount", "Share")
With ws.Range("A1:C1").Font
  .Bold = True
  .Size = 12
  .Name = "Courier New"
  .ColorIndex = 3
End With
CheckEqual "Bold", ws.Range("B1").Font.Bold, True
CheckEqual "Size", ws.Range("C1").Font.Size, CDbl(12)
CheckEqual "Name", ws.Range("A1").Font.Name, "Courier New"
CheckEqual "ColorIndex 3 is red", ws.Range("A1").Font.Color, CLng(RGB(255, 0, 0))
ws.Range("A2").Font.Color = RGB(250, 5, 0)
CheckEqual "a colour off the palette keeps its value", ws.Range("A2").Font.Color, CLng(RGB(250, 5, 0))
CheckEqual "and shows the nearest palette entry", ws.Range("A2").Font.ColorIndex, CLng(3)
CheckEqual "an untouched font's colour is automatic", ws.Range("D9").Font.ColorIndex, CLng(xlColorIndexAutomatic)
ws.Range("A2").Font.Underline = xlUnderlineStyleDouble
CheckEqual "Underline", ws.Range("A2").Font.Underline, CLng(xlUnderlineStyleDouble)

ws.Range("A1:C1").Interior.ColorIndex = 6
CheckEqual "Interior.ColorIndex", ws.Range("B1").Interior.ColorIndex, CLng(6)
CheckEqual "a colour fills solidly", ws.Range("B1").Interior.Pattern, CLng(1)
ws.Range("A3").Interior.Pattern = xlGray50
CheckEqual "Pattern", ws.Range("A3").Interior.Pattern, CLng(xlGray50)
CheckEqual "no fill", ws.Range("D9").Interior.ColorIndex, CLng(xlNone)

ws.Range("A1:C1").Borders(xlEdgeBottom).LineStyle = xlContinuous
ws.Range("A1:C1").Borders(xlEdgeBottom).Weight = xlThick
CheckEqual "LineStyle", ws.Range("B1").Borders(xlEdgeBottom).LineStyle, CLng(xlContinuous)
CheckEqual "Weight", ws.Range("C1").Borders(xlEdgeBottom).Weight, CLng(xlThick)
ws.Range("A5").Borders(xlEdgeLeft).LineStyle = xlDash
ws.Range("A5").Borders(xlEdgeLeft).Weight = xlMedium
CheckEqual "dashes keep their style at another weight", ws.Range("A5").Borders(xlEdgeLeft).LineStyle, CLng(xlDash)
ws.Range("B5:C6").Borders.LineStyle = xlContinuous
CheckEqual "Borders sets every edge", ws.Range("C6").Borders(xlEdgeLeft).LineStyle, CLng(xlContinuous)

ws.Range("A1:C1").HorizontalAlignment = xlCenter
ws.Range("A1").VerticalAlignment = xlTop
ws.Range("A1").WrapText = True
ws.Range("C1").Orientation = 90
CheckEqual "HorizontalAlignment", ws.Range("C1").HorizontalAlignment, CLng(xlCenter)
CheckEqual "VerticalAlignment", ws.Range("A1").VerticalAlignment, CLng(xlTop)
CheckEqual "WrapText", ws.Range("A1").WrapText, True
CheckEqual "Orientation 90 reads as xlUpward", ws.Range("C1").Orientation, CLng(xlUpward)
ws.Range("B2:B3").NumberFormat = "#,##0.00"
CheckEqual "NumberFormat", ws.Range("B2").NumberFormat, "#,##0.00"

Check "cells that differ read as Null", IsNull(ws.Range("A1:A2").Font.Bold)
Check "wrapping that differs reads as Null", IsNull(ws.Range("A1:B1").WrapText)

On Error Resume Next
ws.Range("A1").Font.Size = 0
CheckError "a size of 0 is refused with the application's error 1004", 1004
ws.Range("A1").Interior.ColorIndex = 99
CheckError "a colour index of 99 is refused with 1004", 1004
On Error GoTo 0
CheckEqual "the refused size changed nothing", ws.Range("A1").Font.Size, CDbl(12)

ws.Range("A3").Value = 5
ws.Range("A3").ClearContents
CheckEqual "ClearContents keeps the format", ws.Range("A3").Interior.Pattern, CLng(xlGray50)
ws.Range("A3").Clear
CheckEqual "Clear removes it", ws.Range("A3").Interior.Pattern, CLng(xlNone)

folder = Left(WScript.ScriptFullName, InStrRev(WScript.ScriptFullName, "\"))
wb.SaveAs folder & "formats.xls"
Check "the workbook with its formats is saved", CreateObject("Scripting.FileSystemObject").FileExists(folder & "formats.xls")
wb.Close
xl.Quit
Verdict
