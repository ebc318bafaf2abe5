// A short report as scripts write one, in the forms the server answers today,
// in JScript: figures written cell by cell, a total computed from what reads
// back, and the workbook saved beside the script.
var amounts = [1200.5, 980, 1530.25, 760];
var xl = new ActiveXObject("Excel.Application");
var wb = xl.Workbooks.Add();
var cells = wb.Worksheets.Item(1).Cells;
cells.Item(1, 1).Value = "Amount";
for (var i = 0; i < amounts.length; ++i) cells.Item(i + 2, 1).Value = amounts[i];
var total = 0;
for (var row = 2; row < amounts.length + 2; ++row) total += cells.Item(row, 1).Value;
cells.Item(amounts.length + 2, 1).Value = total;

checkEqual("a text reads back", cells.Item(1, 1).Value, "Amount");
checkEqual("the total of what was read back", cells.Item(6, 1).Value, 4470.75);
checkEqual("one workbook open", xl.Workbooks.Count, 1);

var path = WScript.ScriptFullName.replace(/[^\\]*$/, "") + "report.xls";
wb.SaveAs(path);
check("the workbook is saved beside the script", new ActiveXObject("Scripting.FileSystemObject").FileExists(path));
xl.Quit();
verdict();
