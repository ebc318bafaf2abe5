// Opens a workbook with SheetJS and reads every cell's value, as the benchmark's peer.
const XLSX = require("xlsx");

const book = XLSX.readFile(process.argv[2]);
let count = 0;
for (const name of book.SheetNames) {
  for (const row of XLSX.utils.sheet_to_json(book.Sheets[name], {header: 1, raw: true})) count += row.length;
}
console.log(count);
