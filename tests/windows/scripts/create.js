// new ActiveXObject finds the server under the ProgID scripts use, in any
// letter case, and under its versioned one; an unregistered ProgID is refused
// as Windows refuses it.
var names = ["Excel.Application", "EXCEL.application", "Excel.Application.8"];
for (var i = 0; i < names.length; ++i) {
  var xl = new ActiveXObject(names[i]);
  checkEqual(names[i] + " gives the Application", xl.Name, "Microsoft Excel");
  xl.Quit();
}
checkError("an unregistered ProgID: Automation server can't create object", function () {
  new ActiveXObject("Excel.Application.9");
}, 0x800A01AD);
verdict();
