' Texts put into cells read as the application reads typed input, through
' Value, Value2, Formula and a block; Range over two sheets and the file
' dialogs, as VBScript reaches them.
Set xl = CreateObject("Excel.Application")
xl.SheetsInNewWorkbook = 2
Set wb = xl.Workbooks.Add
Set ws = wb.Worksheets(1)

ws.Range("A1").Value = "3"
CheckEqual "a number's text is a number", ws.Range("A1").Value, CDbl(3)
ws.Range("A2").Value2 = " 3.5 "
CheckEqual "spaces around it do not count", ws.Range("A2").Value, CDbl(3.5)
ws.Range("A3").Formula = "(5)"
CheckEqual "parentheses make it negative", ws.Range("A3").Value, CDbl(-5)
ws.Range("A4").Value = "50%"
CheckEqual "a percentage", ws.Range("A4").Value, CDbl(0.5)
CheckEqual "with a percent format", ws.Range("A4").NumberFormat, "0%"
ws.Range("A5").Value = "TRUE"
CheckEqual "a boolean", ws.Range("A5").Value, True
ws.Range("A6").Value = "'3"
CheckEqual "an apostrophe keeps a text", ws.Range("A6").Value, "3"
ws.Range("A7").Value = "1/31/2020"
CheckEqual "a date reads back as a Date", ws.Range("A7").Value, DateSerial(2020, 1, 31)
CheckEqual "with the short date format", ws.Range("A7").NumberFormat, "m/d/yyyy"
ws.Range("A8").Value = "2020-01-31"
CheckEqual "an ISO date", ws.Range("A8").Value2, CDbl(43861)
ws.Range("A9").Value = "$-597.00"
CheckEqual "a currency text stays text", ws.Range("A9").Value, "$-597.00"
ws.Range("B1:C1").Value = Array("1e3", "x")
CheckEqual "a block's texts are read too", ws.Range("B1").Value, CDbl(1000)
CheckEqual "and keep what is no number", ws.Range("C1").Value, "x"

On Error Resume Next
Set across = ws.Range(ws.Range("A1"), wb.Worksheets(2).Range("B2"))
CheckError "Range over two sheets", 1004
Set across = xl.Range(wb.Worksheets(2).Range("A1"), wb.Worksheets(2).Range("B2"))
CheckError "the Application's Range of another sheet's cells", 0
On Error Goto 0
CheckEqual "is on that sheet", across.Address(False, False, 1, True), "[Book1]Sheet2!A1:B2"

CheckEqual "GetOpenFilename is cancelled", xl.GetOpenFilename("Workbooks (*.xls), *.xls", 1, "Open"), False
CheckEqual "GetSaveAsFilename is cancelled", xl.GetSaveAsFilename("Report.xls"), False
wb.Close False
xl.Quit
Verdict
