' AutoFilter's criteria as VBScript gives them, the rows they hide, the
' sheet's filter modes, and rows that follow their tallest font.
Const xlAnd = 1, xlOr = 2, xlTop10Items = 3, xlFilterValues = 7
Set xl = CreateObject("Excel.Application")
Set wb = xl.Workbooks.Add
Set ws = wb.Worksheets(1)
fruits = Array("Fruit", "apple", "banana", "cherry", "avocado", "pear")
amounts = Array("Amount", 5, 12, 10, 20, 7)
For row = 1 To 6
  ws.Cells(row, 1).Value = fruits(row - 1)
  ws.Cells(row, 2).Value = amounts(row - 1)
Next

Function Shown()
  Dim row, rows
  rows = ""
  For row = 2 To 6
    If ws.Rows(row).RowHeight > 0 Then rows = rows & row
  Next
  Shown = rows
End Function

CheckEqual "no filter yet", ws.AutoFilterMode, False
CheckEqual "wildcards", ws.Range("A1").AutoFilter(1, "a*"), True
CheckEqual "hide the rows that fail", Shown(), "25"
CheckEqual "FilterMode", ws.FilterMode, True
ws.ShowAllData
CheckEqual "ShowAllData shows every row", Shown(), "23456"
ws.Range("A1").AutoFilter 2, ">=10", xlAnd, "<15"
CheckEqual "xlAnd", Shown(), "34"
ws.Range("A1").AutoFilter 2, "<6", xlOr, ">15"
CheckEqual "xlOr", Shown(), "25"
ws.Range("A1").AutoFilter 2, 2, xlTop10Items
CheckEqual "the top two", Shown(), "35"
ws.Range("A1").AutoFilter 2
ws.Range("A1").AutoFilter 1, Array("pear", "banana"), xlFilterValues
CheckEqual "a list of values", Shown(), "36"
On Error Resume Next
ws.Range("A1").AutoFilter 3, "x"
CheckError "a field beyond the filter", 1004
On Error Goto 0
CheckEqual "changes nothing", Shown(), "36"
ws.AutoFilterMode = False
CheckEqual "AutoFilterMode False takes the filter away", Shown(), "23456"

ws.Range("D1").Font.Size = 20
CheckEqual "a row follows its tallest font", ws.Range("D1").RowHeight, CDbl(25.5)
ws.Range("D2").RowHeight = 30
ws.Range("D2").Font.Size = 20
CheckEqual "a height set by hand stays", ws.Range("D2").RowHeight, CDbl(30)
wb.Close False
xl.Quit
Verdict
