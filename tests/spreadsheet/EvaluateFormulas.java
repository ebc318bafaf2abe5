// Every formula cell of an .xls file as Apache POI reads it, one line each:
//   <sheet> <cell> <formula> | <cached result> | <result of POI's own evaluation>
// a result being "number <value>", "text <value>", "boolean <TRUE|FALSE>" or "error <code>".
import java.io.File;

import org.apache.poi.hssf.usermodel.HSSFFormulaEvaluator;
import org.apache.poi.hssf.usermodel.HSSFWorkbook;
import org.apache.poi.ss.usermodel.Cell;
import org.apache.poi.ss.usermodel.CellType;
import org.apache.poi.ss.usermodel.CellValue;
import org.apache.poi.ss.usermodel.Row;
import org.apache.poi.ss.usermodel.Sheet;
import org.apache.poi.ss.util.CellReference;

public class EvaluateFormulas {
  static String number(double value) { return "number " + new java.math.BigDecimal(value).stripTrailingZeros().toPlainString(); }

  static String cached(Cell cell) {
    switch (cell.getCachedFormulaResultType()) {
      case NUMERIC: return number(cell.getNumericCellValue());
      case STRING: return "text " + cell.getStringCellValue();
      case BOOLEAN: return "boolean " + (cell.getBooleanCellValue() ? "TRUE" : "FALSE");
      case ERROR: return "error " + cell.getErrorCellValue();
      default: return "unexpected " + cell.getCachedFormulaResultType();
    }
  }

  static String evaluated(CellValue value) {
    switch (value.getCellType()) {
      case NUMERIC: return number(value.getNumberValue());
      case STRING: return "text " + value.getStringValue();
      case BOOLEAN: return "boolean " + (value.getBooleanValue() ? "TRUE" : "FALSE");
      case ERROR: return "error " + value.getErrorValue();
      default: return "unexpected " + value.getCellType();
    }
  }

  public static void main(String[] args) throws Exception {
    StringBuilder out = new StringBuilder();
    try (HSSFWorkbook book = new HSSFWorkbook(new java.io.FileInputStream(new File(args[0])))) {
      HSSFFormulaEvaluator evaluator = book.getCreationHelper().createFormulaEvaluator();
      for (int s = 0; s < book.getNumberOfSheets(); ++s) {
        Sheet sheet = book.getSheetAt(s);
        for (Row row : sheet) {
          for (Cell cell : row) {
            if (cell.getCellType() != CellType.FORMULA) continue;
            String place = new CellReference(cell.getRowIndex(), cell.getColumnIndex()).formatAsString();
            out.append(s).append(' ').append(place).append(' ').append(cell.getCellFormula()).append(" | ")
                .append(cached(cell)).append(" | ").append(evaluated(evaluator.evaluate(cell))).append('\n');
          }
        }
      }
    }
    System.out.print(out);
  }
}
