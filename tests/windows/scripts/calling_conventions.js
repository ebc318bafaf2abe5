// How JScript reaches the server: methods read as properties, default
// members with forwarded arguments, Enumerator, and the errors the
// application raises. Prints "passed" when every check holds.
var failures = 0;

function fail(text) {
  WScript.Echo("FAIL: " + text);
  failures++;
}

function hex(number) { return (number >>> 0).toString(16).toUpperCase(); }

function check(label, get, expected) {
  try {
    var value = get();
    if (value !== expected) fail(label + ": got " + value + ", expected " + expected);
  } catch (e) {
    fail(label + ": error " + hex(e.number) + " " + e.description);
  }
}

function raises(label, run, number, description) {
  try {
    run();
    fail(label + ": no error");
  } catch (e) {
    if (hex(e.number) != hex(number)) fail(label + ": error " + hex(e.number) + ", expected " + hex(number));
    else if (description !== undefined && e.description !== description) fail(label + ": raised as " + e.description);
  }
}

try {
  var xl = new ActiveXObject("Excel.Application.8");
  // A method without parentheses is a property get in JScript.
  var wb = xl.Workbooks.Add;
  var ws = wb.Worksheets("Sheet1");
  check("Worksheets(\"Sheet1\")", function () { return ws.Name; }, "Sheet1");
  check("Workbooks(1)", function () { return xl.Workbooks(1).Name; }, "Book1");
  xl.Visible = true;
  check("Visible", function () { return xl.Visible; }, true);

  ws.Cells(2, 3).Value = 5;
  check("Cells(2, 3).Value", function () { return ws.Cells(2, 3).Value; }, 5);
  ws.Cells(2, "D").Value = "text";
  check("Cells(2, \"D\")", function () { return ws.Cells.Item(2, 4).Value; }, "text");
  check("an empty cell", function () { return typeof ws.Cells(9, 9).Value; }, "undefined");

  var names = "";
  for (var e = new Enumerator(wb.Worksheets); !e.atEnd(); e.moveNext()) names += e.item().Name + " ";
  check("Enumerator over Worksheets", function () { return names; }, "Sheet1 Sheet2 Sheet3 ");
  var count = 0;
  for (var books = new Enumerator(xl.Workbooks); !books.atEnd(); books.moveNext()) count++;
  check("Enumerator over Workbooks", function () { return count; }, 1);

  raises("row 0", function () { return ws.Cells(0, 1).Value; }, 0x8002000B);
  raises("an unknown method", function () { return xl.NoSuchMember(); }, 0x800A01B6);
  wb.Close(false);
  raises("a sheet of a closed workbook", function () { return ws.Name; }, 0x800A03EC, "The workbook has been closed.");
  xl.Quit();
} catch (e) {
  fail("error " + hex(e.number) + " " + e.description);
}
if (failures == 0) WScript.Echo("passed");
