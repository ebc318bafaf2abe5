' Application.WorksheetFunction as VBScript calls it: numbers, texts, booleans,
' ranges (in the local form they cross into the server's process and back) and
' arrays; a function whose result is an error raises the application's error
' 1004 naming it, and a member the application's WorksheetFunction lacks is
' no member here either.
Const appError = 1004, noSuchMember = 438

Set xl = CreateObject("Excel.Application")
xl.DisplayAlerts = False
Set ws = xl.Workbooks.Add.Worksheets(1)
For row = 1 To 4
  ws.Cells(row, 1).Value = row
Next
ws.Range("B1").Value = "x"
ws.Range("B2").Value = True
ws.Range("C1").Formula = "=1/0"
Set wf = xl.WorksheetFunction
Set numbers = ws.Range("A1:A4")

CheckEqual "Sum of a range", wf.Sum(numbers), CDbl(10)
CheckEqual "Sum of a range with texts, a number and a text of one", wf.Sum(ws.Range("A1:B4"), 5, "2"), CDbl(17)
CheckEqual "Average", wf.Average(numbers), CDbl(2.5)
CheckEqual "Max of an array", wf.Max(Array(3, 9, 2)), CDbl(9)
CheckEqual "Min of numbers", wf.Min(4, -1, 7), CDbl(-1)
CheckEqual "Count", wf.Count(ws.Range("A1:B4")), CDbl(4)
CheckEqual "CountA", wf.CountA(ws.Range("A1:B4")), CDbl(6)
CheckEqual "CountBlank", wf.CountBlank(ws.Range("D1:D3")), CDbl(3)
CheckEqual "CountIf", wf.CountIf(numbers, ">2"), CDbl(2)
CheckEqual "SumIf", wf.SumIf(numbers, ">=2", numbers), CDbl(9)
CheckEqual "Product", wf.Product(numbers), CDbl(24)
CheckEqual "VLookup", wf.VLookup(3, numbers, 1, False), CDbl(3)
CheckEqual "Match", wf.Match(3, numbers, 0), CDbl(3)
CheckEqual "Index", wf.Index(numbers, 2), CDbl(2)
CheckEqual "Round", wf.Round(2.675, 2), CDbl(2.68)
CheckEqual "RoundDown", wf.RoundDown(-2.5, 0), CDbl(-2)
CheckEqual "Power", wf.Power(2, 10), CDbl(1024)
Check "Pi", Abs(wf.Pi() - 3.14159265358979) < 1E-12
CheckEqual "Text", wf.Text(0.5, "0%"), "50%"
CheckEqual "Trim", wf.Trim("  a   b "), "a b"
CheckEqual "Substitute", wf.Substitute("a-b-c", "-", "+"), "a+b+c"
CheckEqual "Rept", wf.Rept("ab", 3), "ababab"
CheckEqual "Find", wf.Find("b", "abc"), CDbl(2)
CheckEqual "Search", wf.Search("B", "abc"), CDbl(2)
CheckEqual "And of a boolean and a cell", wf.And(True, ws.Range("B2")), True
CheckEqual "Or", wf.Or(False, 0), False
CheckEqual "IsError of an error cell", wf.IsError(ws.Range("C1")), True
CheckEqual "IsNumber", wf.IsNumber(ws.Range("A1")), True
CheckEqual "IsText", wf.IsText(5), False
CheckEqual "IfError of an error cell", wf.IfError(ws.Range("C1"), "none"), "none"
Set other = xl.Workbooks.Add.Worksheets(1)
other.Range("A1").Value = 32
CheckEqual "a range of another workbook", wf.Sum(numbers, other.Range("A1")), CDbl(42)

On Error Resume Next
result = wf.Sum(ws.Range("A1:C1"))
seen = Err.Description
CheckError "Sum over an error cell", appError
CheckEqual "its description", seen, "Unable to get the Sum property of the WorksheetFunction class"
result = wf.VLookup(99, numbers, 1, False)
CheckError "VLookup of a value not there", appError
result = wf.Abs(1)
CheckError "Abs, which the application's WorksheetFunction lacks", noSuchMember
On Error GoTo 0

xl.Quit
Verdict
