// Opens an .xls workbook with Apache POI (HSSF) and reads every cell's value, as the
// benchmark's peer.
import java.io.FileInputStream;
import org.apache.poi.hssf.usermodel.HSSFWorkbook;
import org.apache.poi.ss.usermodel.*;

public class ReadTablePoi {
  public static void main(String[] args) throws Exception {
    long count = 0;
    try (FileInputStream in = new FileInputStream(args[0]); Workbook book = new HSSFWorkbook(in)) {
      for (Sheet sheet : book) {
        for (Row row : sheet) {
          for (Cell cell : row) {
            switch (cell.getCellType()) {
              case NUMERIC: cell.getNumericCellValue(); break;
              case STRING: cell.getStringCellValue(); break;
              case BOOLEAN: cell.getBooleanCellValue(); break;
              default: break;
            }
            ++count;
          }
        }
      }
    }
    System.out.println(count);
  }
}
