// SaveAs writes .xlsx files, by extension and by FileFormat 51, into the
// folder XLFILL_SAVE_FOLDER names; the test reads the files back afterwards.
// (JScript, as Wine's VBScript has no ChrW for the texts beyond ASCII.)
var folder = new ActiveXObject("WScript.Shell").Environment("PROCESS")("XLFILL_SAVE_FOLDER");
check("the test names a folder to save into", folder !== "");
var files = new ActiveXObject("Scripting.FileSystemObject");

var xl = new ActiveXObject("Excel.Application");
var book = xl.Workbooks.Add();
var sheet = book.Worksheets(1);
sheet.Cells(1, 1).Value = 0.1 + 0.2;
sheet.Cells(1, 2).Value = 1 / 3;
sheet.Cells(2, 1).Value = "Gr\u00fc\u00dfe \u20ac";
sheet.Cells(2, 2).Value = true;
book.SaveAs(folder + "\\ByExtension.xlsx");
check("the workbook is saved by its extension", files.FileExists(folder + "\\ByExtension.xlsx"));
book.SaveAs(folder + "\\ByFormat", 51);
check("FileFormat 51 adds the extension", files.FileExists(folder + "\\ByFormat.xlsx"));
checkEqual("the workbook takes the file's name", book.Name, "ByFormat.xlsx");
xl.Quit();
verdict();
