// Dumps every sheet and non-empty cell of an .xls file as Apache POI's HSSF reader reads it, in
// the format of read_xls.py. With --properties it prints the document properties instead:
//   author <UTF-16LE hex>, last-author <hex>, application <hex>, created <ms since 1970>,
//   saved <ms since 1970>, scale <true|false>, links-dirty <true|false>.
import java.io.File;
import java.nio.charset.StandardCharsets;
import java.util.Date;

import org.apache.poi.hpsf.DocumentSummaryInformation;
import org.apache.poi.hpsf.SummaryInformation;
import org.apache.poi.hssf.usermodel.HSSFWorkbook;
import org.apache.poi.poifs.filesystem.POIFSFileSystem;
import org.apache.poi.ss.usermodel.Cell;
import org.apache.poi.ss.usermodel.Row;
import org.apache.poi.ss.usermodel.Sheet;

public class ReadXls {
  static String utf16Hex(String text) {
    StringBuilder hex = new StringBuilder();
    for (byte b : text.getBytes(StandardCharsets.UTF_16LE)) hex.append(String.format("%02x", b & 0xFF));
    return hex.toString();
  }

  static String time(Date date) { return date == null ? "none" : Long.toString(date.getTime()); }

  static void properties(HSSFWorkbook book, StringBuilder out) {
    SummaryInformation summary = book.getSummaryInformation();
    DocumentSummaryInformation document = book.getDocumentSummaryInformation();
    if (summary == null || document == null) {
      out.append("missing property streams\n");
      return;
    }
    out.append("author ").append(utf16Hex(summary.getAuthor())).append('\n');
    out.append("last-author ").append(utf16Hex(summary.getLastAuthor())).append('\n');
    out.append("application ").append(utf16Hex(summary.getApplicationName())).append('\n');
    out.append("created ").append(time(summary.getCreateDateTime())).append('\n');
    out.append("saved ").append(time(summary.getLastSaveDateTime())).append('\n');
    out.append("scale ").append(document.getScale()).append('\n');
    out.append("links-dirty ").append(document.getLinksDirty()).append('\n');
  }

  public static void main(String[] args) throws Exception {
    boolean wantProperties = args[0].equals("--properties");
    String path = args[wantProperties ? 1 : 0];
    StringBuilder out = new StringBuilder();
    try (POIFSFileSystem fs = new POIFSFileSystem(new File(path), true); HSSFWorkbook book = new HSSFWorkbook(fs)) {
      if (wantProperties) {
        properties(book, out);
      } else {
        for (int s = 0; s < book.getNumberOfSheets(); ++s) {
          Sheet sheet = book.getSheetAt(s);
          out.append("sheet ").append(s).append(' ').append(utf16Hex(sheet.getSheetName())).append('\n');
          for (Row row : sheet) {
            for (Cell cell : row) {
              String place = "cell " + s + " " + row.getRowNum() + " " + cell.getColumnIndex() + " ";
              switch (cell.getCellType()) {
                case NUMERIC:
                  out.append(place).append("number ")
                      .append(String.format("%016x", Double.doubleToRawLongBits(cell.getNumericCellValue()))).append('\n');
                  break;
                case STRING:
                  out.append(place).append("text ").append(utf16Hex(cell.getStringCellValue())).append('\n');
                  break;
                case BOOLEAN:
                  out.append(place).append("boolean ").append(cell.getBooleanCellValue() ? 1 : 0).append('\n');
                  break;
                case ERROR:
                  out.append(place).append("error ").append(cell.getErrorCellValue()).append('\n');
                  break;
                case BLANK:
                  break;
                default:
                  out.append(place).append("unexpected ").append(cell.getCellType()).append('\n');
              }
            }
          }
        }
      }
    }
    System.out.print(out);
  }
}
