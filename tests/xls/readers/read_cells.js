// Prints every sheet and every cell of an .xls or .xlsx file as SheetJS reads it, in the form of
// ReadCells.java: the value, and of the format what SheetJS's free edition reads, the number
// format. Run with NODE_PATH naming the folder that holds the "xlsx" package.
const XLSX = require("xlsx");

function utf16Hex(text) {
  let hex = "";
  for (let i = 0; i < text.length; ++i) {
    const unit = text.charCodeAt(i);
    hex += (unit & 0xff).toString(16).padStart(2, "0") + (unit >> 8).toString(16).padStart(2, "0");
  }
  return hex;
}

function numberBits(value) {
  const view = new DataView(new ArrayBuffer(8));
  view.setFloat64(0, value);
  return view.getBigUint64(0).toString(16).padStart(16, "0");
}

// SheetJS gives an error value as the file format's code.
const ERRORS = { 0x00: "#NULL!", 0x07: "#DIV/0!", 0x0f: "#VALUE!", 0x17: "#REF!", 0x1d: "#NAME?", 0x24: "#NUM!", 0x2a: "#N/A" };

function value(cell) {
  if (cell.t === "n") return "number " + numberBits(cell.v);
  if (cell.t === "s") return "text " + utf16Hex(cell.v);
  if (cell.t === "b") return "boolean " + (cell.v ? 1 : 0);
  if (cell.t === "e") return "error " + ERRORS[cell.v];
  if (cell.t === "z") return "blank -";
  return "unexpected " + cell.t;
}

const book = XLSX.readFile(process.argv[2], { cellNF: true, cellStyles: true, sheetStubs: true, cellFormula: true });
const out = [];
book.SheetNames.forEach((name, index) => {
  out.push(`sheet ${index} ${utf16Hex(name)}`);
  const sheet = book.Sheets[name];
  const cells = Object.keys(sheet)
    .filter((key) => key[0] !== "!")
    .map((key) => ({ at: XLSX.utils.decode_cell(key), cell: sheet[key] }))
    .sort((a, b) => a.at.r - b.at.r || a.at.c - b.at.c);
  for (const { at, cell } of cells) {
    let line = `cell ${index} ${at.r} ${at.c} `;
    line += cell.f !== undefined ? `formula ${utf16Hex(cell.f)}\tresult=${value(cell)}` : value(cell);
    out.push(line + `\tnumber_format=${cell.z === undefined ? "General" : cell.z}`);
  }
});
process.stdout.write(out.join("\n") + "\n");
