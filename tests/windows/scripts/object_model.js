// The same members as JScript reaches them: properties read and put, methods
// with omitted arguments, and the application's errors as exceptions.
var xlDown = -4121, xlR1C1 = -4150, appError = 0x800A03EC;

var xl = new ActiveXObject("Excel.Application");
checkEqual("Version", xl.Version, "8.0");
xl.DisplayAlerts = false;
checkEqual("DisplayAlerts put", xl.DisplayAlerts, false);
xl.SheetsInNewWorkbook = 1;
var wb = xl.Workbooks.Add();
checkEqual("one sheet", wb.Worksheets.Count, 1);
checkEqual("Saved when new", wb.Saved, true);
var ws = wb.ActiveSheet;
ws.Range("A1:A4").Value = 1;
checkEqual("Saved after a change", wb.Saved, false);
checkEqual("End(xlDown)", ws.Range("A1").End(xlDown).Row, 4);
checkEqual("CurrentRegion", ws.Range("A2").CurrentRegion.Address, "$A$1:$A$4");
checkEqual("Address(false, false, xlR1C1)", ws.Range("B1").Address(false, false, xlR1C1), "RC[1]");
var added = wb.Worksheets.Add();
checkEqual("an added sheet", added.Name, "Sheet2");
checkEqual("Sheets.Count", wb.Sheets.Count, 2);
added.Delete();
checkEqual("one sheet after Delete", wb.Sheets.Count, 1);
checkError("a deleted sheet", function () { return added.Name; }, appError);
checkError("the last sheet stays", function () { ws.Delete(); }, appError);
checkError("Run of a missing macro", function () { xl.Run("Refresh"); }, appError);
wb.Saved = true;
checkEqual("Saved put", wb.Saved, true);
wb.Close();
checkEqual("closed", xl.Workbooks.Count, 0);
xl.Quit();
verdict();
