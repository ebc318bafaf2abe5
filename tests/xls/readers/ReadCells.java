// Prints every sheet and every cell of an .xls or .xlsx file, with its format, as Apache POI
// reads it (HSSF or XSSF, whichever the file is), in the form read_cells.js prints:
//   sheet <index> <name as UTF-16LE hex>
//   cell <sheet> <row> <column> <kind> <value>\t<attribute>=<value>\t...
// kind is number (the 16 hex digits of the double's bits), text (UTF-16LE hex), boolean (0 or
// 1), error (its text, as "#N/A"), formula (its text, the cached result following as
// "result=<kind> <value>") or blank. Colours are RRGGBB or "auto"; the fill's two colours are the
// file's foreground and background; pattern, line, alignment and underline names are the .xlsx
// file format's, whatever the file; rotation is 0 to 180 or 255.
import java.io.File;
import java.nio.charset.StandardCharsets;

import org.apache.poi.hssf.usermodel.HSSFCellStyle;
import org.apache.poi.hssf.util.HSSFColor;
import org.apache.poi.hssf.usermodel.HSSFWorkbook;
import org.apache.poi.ss.usermodel.BorderStyle;
import org.apache.poi.ss.usermodel.Cell;
import org.apache.poi.ss.usermodel.CellStyle;
import org.apache.poi.ss.usermodel.CellType;
import org.apache.poi.ss.usermodel.FormulaError;
import org.apache.poi.ss.usermodel.Font;
import org.apache.poi.ss.usermodel.Row;
import org.apache.poi.ss.usermodel.Sheet;
import org.apache.poi.ss.usermodel.Workbook;
import org.apache.poi.ss.usermodel.WorkbookFactory;
import org.apache.poi.xssf.usermodel.XSSFCellStyle;
import org.apache.poi.xssf.usermodel.XSSFColor;
import org.apache.poi.xssf.usermodel.XSSFFont;

public class ReadCells {
  static final String[] PATTERNS = {"none", "solid", "mediumGray", "darkGray", "lightGray", "darkHorizontal",
      "darkVertical", "darkDown", "darkUp", "darkGrid", "darkTrellis", "lightHorizontal", "lightVertical", "lightDown",
      "lightUp", "lightGrid", "lightTrellis", "gray125", "gray0625"};
  static final String[] LINES = {"none", "thin", "medium", "dashed", "dotted", "thick", "double", "hair",
      "mediumDashed", "dashDot", "mediumDashDot", "dashDotDot", "mediumDashDotDot", "slantDashDot"};
  static final String[] HORIZONTAL = {"general", "left", "center", "right", "fill", "justify", "centerContinuous",
      "distributed"};
  static final String[] VERTICAL = {"top", "center", "bottom", "justify", "distributed"};

  static String utf16Hex(String text) {
    StringBuilder hex = new StringBuilder();
    for (byte b : text.getBytes(StandardCharsets.UTF_16LE)) hex.append(String.format("%02x", b & 0xFF));
    return hex.toString();
  }

  static String value(CellType type, Cell cell) {
    switch (type) {
      case NUMERIC: return "number " + String.format("%016x", Double.doubleToRawLongBits(cell.getNumericCellValue()));
      case STRING: return "text " + utf16Hex(cell.getStringCellValue());
      case BOOLEAN: return "boolean " + (cell.getBooleanCellValue() ? 1 : 0);
      case ERROR: return "error " + FormulaError.forInt(cell.getErrorCellValue()).getString();
      case BLANK: return "blank -";
      default: return "unexpected " + type;
    }
  }

  // HSSF keeps palette numbers: 64 and up, and 0x7FFF for a font, are automatic.
  static String hssfColour(HSSFWorkbook book, short index) {
    if (index >= 64) return "auto";
    HSSFColor colour = book.getCustomPalette().getColor(index);
    if (colour == null) return "auto";
    short[] rgb = colour.getTriplet();
    return String.format("%02X%02X%02X", rgb[0], rgb[1], rgb[2]);
  }

  static String xssfColour(XSSFColor colour) {
    if (colour == null || colour.isAuto()) return "auto";
    byte[] rgb = colour.getRGB();
    if (rgb == null) return "auto";
    int at = rgb.length - 3;
    return String.format("%02X%02X%02X", rgb[at] & 0xFF, rgb[at + 1] & 0xFF, rgb[at + 2] & 0xFF);
  }

  static String line(BorderStyle style) { return LINES[style.getCode()]; }

  static String format(Workbook book, CellStyle style) {
    Font font = book.getFontAt(style.getFontIndexAsInt());
    String fontColour, fore, back, left, right, top, bottom;
    if (style instanceof HSSFCellStyle) {
      HSSFWorkbook hssf = (HSSFWorkbook) book;
      fontColour = hssfColour(hssf, font.getColor());
      fore = hssfColour(hssf, style.getFillForegroundColor());
      back = hssfColour(hssf, style.getFillBackgroundColor());
      left = hssfColour(hssf, style.getLeftBorderColor());
      right = hssfColour(hssf, style.getRightBorderColor());
      top = hssfColour(hssf, style.getTopBorderColor());
      bottom = hssfColour(hssf, style.getBottomBorderColor());
    } else {
      XSSFCellStyle xssf = (XSSFCellStyle) style;
      fontColour = xssfColour(((XSSFFont) font).getXSSFColor());
      fore = xssfColour(xssf.getFillForegroundXSSFColor());
      back = xssfColour(xssf.getFillBackgroundXSSFColor());
      left = xssfColour(xssf.getLeftBorderXSSFColor());
      right = xssfColour(xssf.getRightBorderXSSFColor());
      top = xssfColour(xssf.getTopBorderXSSFColor());
      bottom = xssfColour(xssf.getBottomBorderXSSFColor());
    }
    int rotation = style.getRotation();
    // HSSF gives -90 to 90, a turn downwards as negative.
    if (style instanceof HSSFCellStyle && rotation < 0) rotation = 90 - rotation;
    String underline = font.getUnderline() == Font.U_NONE ? "none" : font.getUnderline() == Font.U_DOUBLE ? "double"
        : font.getUnderline() == Font.U_SINGLE ? "single" : "other " + font.getUnderline();
    return "\tfont.name=" + font.getFontName() + "\tfont.size=" + font.getFontHeightInPoints() + "\tfont.bold="
        + font.getBold() + "\tfont.italic=" + font.getItalic() + "\tfont.underline=" + underline + "\tfont.color="
        + fontColour + "\tfill.pattern=" + PATTERNS[style.getFillPattern().getCode()] + "\tfill.fore=" + fore
        + "\tfill.back=" + back
        + "\tborder.left=" + line(style.getBorderLeft()) + " " + left + "\tborder.right=" + line(style.getBorderRight())
        + " " + right + "\tborder.top=" + line(style.getBorderTop()) + " " + top + "\tborder.bottom="
        + line(style.getBorderBottom()) + " " + bottom + "\talign.horizontal="
        + HORIZONTAL[style.getAlignment().getCode()] + "\talign.vertical="
        + VERTICAL[style.getVerticalAlignment().getCode()] + "\talign.wrap=" + style.getWrapText()
        + "\talign.rotation=" + rotation + "\tnumber_format=" + style.getDataFormatString();
  }

  public static void main(String[] args) throws Exception {
    StringBuilder out = new StringBuilder();
    try (Workbook book = WorkbookFactory.create(new File(args[0]), null, true)) {
      for (int s = 0; s < book.getNumberOfSheets(); ++s) {
        Sheet sheet = book.getSheetAt(s);
        out.append("sheet ").append(s).append(' ').append(utf16Hex(sheet.getSheetName())).append('\n');
        for (Row row : sheet) {
          for (Cell cell : row) {
            out.append("cell ").append(s).append(' ').append(row.getRowNum()).append(' ').append(cell.getColumnIndex())
                .append(' ');
            if (cell.getCellType() == CellType.FORMULA) {
              out.append("formula ").append(utf16Hex(cell.getCellFormula())).append("\tresult=")
                  .append(value(cell.getCachedFormulaResultType(), cell));
            } else {
              out.append(value(cell.getCellType(), cell));
            }
            out.append(format(book, cell.getCellStyle())).append('\n');
          }
        }
      }
    }
    System.out.print(out);
  }
}
