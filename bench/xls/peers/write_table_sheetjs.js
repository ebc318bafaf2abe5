// Writes the benchmark's table (see ../table_data.h) as .xls (BIFF8) with SheetJS. Run with
// NODE_PATH naming the folder that holds the "xlsx" package.
const XLSX = require("xlsx");

const CATEGORIES = ["Fasteners", "Tools", "Paint", "Garden", "Electrical", "Plumbing", "Lumber"];
const rows = [];
for (let row = 0; row < 65536; ++row) {
  const price = (row % 997) * 0.25 + 1;
  const quantity = (row % 50) + 1;
  rows.push([row + 1, "Product " + ((row * 7919) % 100000), CATEGORIES[row % 7], price, quantity,
             price * quantity, row % 3 ? "in stock" : "reorder \u20ac " + row]);
}
const book = XLSX.utils.book_new();
XLSX.utils.book_append_sheet(book, XLSX.utils.aoa_to_sheet(rows), "Table");
XLSX.writeFile(book, process.argv[2], { bookType: "biff8" });
