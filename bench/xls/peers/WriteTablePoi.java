// Writes the benchmark's table (see ../table_data.h) as .xls with Apache POI's HSSF.
import java.io.FileOutputStream;

import org.apache.poi.hssf.usermodel.HSSFRow;
import org.apache.poi.hssf.usermodel.HSSFSheet;
import org.apache.poi.hssf.usermodel.HSSFWorkbook;

public class WriteTablePoi {
  static final String[] CATEGORIES = {"Fasteners", "Tools", "Paint", "Garden", "Electrical", "Plumbing", "Lumber"};

  public static void main(String[] args) throws Exception {
    try (HSSFWorkbook book = new HSSFWorkbook()) {
      HSSFSheet sheet = book.createSheet("Table");
      for (int row = 0; row < 65536; ++row) {
        double price = (row % 997) * 0.25 + 1;
        double quantity = row % 50 + 1;
        HSSFRow cells = sheet.createRow(row);
        cells.createCell(0).setCellValue(row + 1.0);
        cells.createCell(1).setCellValue("Product " + (row * 7919 % 100000));
        cells.createCell(2).setCellValue(CATEGORIES[row % 7]);
        cells.createCell(3).setCellValue(price);
        cells.createCell(4).setCellValue(quantity);
        cells.createCell(5).setCellValue(price * quantity);
        cells.createCell(6).setCellValue(row % 3 != 0 ? "in stock" : "reorder \u20ac " + row);
      }
      try (FileOutputStream out = new FileOutputStream(args[0])) {
        book.write(out);
      }
    }
  }
}
