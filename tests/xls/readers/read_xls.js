// Dumps every sheet and non-empty cell of an .xls file as SheetJS reads it, in the format of
// read_xls.py. Run with NODE_PATH naming the folder that holds the "xlsx" package.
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

const book = XLSX.readFile(process.argv[2], { cellDates: false, cellNF: false, cellText: false });
const out = [];
book.SheetNames.forEach((name, index) => {
  out.push(`sheet ${index} ${utf16Hex(name)}`);
  const sheet = book.Sheets[name];
  const cells = Object.keys(sheet)
    .filter((key) => key[0] !== "!")
    .map((key) => ({ at: XLSX.utils.decode_cell(key), cell: sheet[key] }))
    .sort((a, b) => a.at.r - b.at.r || a.at.c - b.at.c);
  for (const { at, cell } of cells) {
    const place = `cell ${index} ${at.r} ${at.c} `;
    if (cell.t === "n") out.push(place + "number " + numberBits(cell.v));
    else if (cell.t === "s") out.push(place + "text " + utf16Hex(cell.v));
    else if (cell.t === "b") out.push(place + "boolean " + (cell.v ? 1 : 0));
    else if (cell.t === "e") out.push(place + "error " + cell.v);
    else if (cell.t !== "z") out.push(place + "unexpected " + cell.t);
  }
});
process.stdout.write(out.join("\n") + "\n");
