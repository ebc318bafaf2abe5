// Prints the format of every cell of an .xls file as Apache POI's HSSF reader reads it, one line
// a cell: "cell SHEET ROW COLUMN font=NAME/TWIPS/BOLD/ITALIC/UNDERLINE/COLOUR
// fill=PATTERN/FOREGROUND/BACKGROUND border=LEFT:COLOUR,RIGHT:COLOUR,TOP:COLOUR,BOTTOM:COLOUR
// align=HORIZONTAL/VERTICAL/WRAP/ROTATION format=CODE", numbers as the file holds them.
import java.io.File;

import org.apache.poi.hssf.usermodel.HSSFCell;
import org.apache.poi.hssf.usermodel.HSSFCellStyle;
import org.apache.poi.hssf.usermodel.HSSFFont;
import org.apache.poi.hssf.usermodel.HSSFWorkbook;
import org.apache.poi.poifs.filesystem.POIFSFileSystem;
import org.apache.poi.ss.usermodel.Cell;
import org.apache.poi.ss.usermodel.Row;
import org.apache.poi.ss.usermodel.Sheet;

public class ReadFormats {
  public static void main(String[] args) throws Exception {
    StringBuilder out = new StringBuilder();
    try (POIFSFileSystem fs = new POIFSFileSystem(new File(args[0]), true); HSSFWorkbook book = new HSSFWorkbook(fs)) {
      for (int s = 0; s < book.getNumberOfSheets(); ++s) {
        Sheet sheet = book.getSheetAt(s);
        for (Row row : sheet) {
          for (Cell cell : row) {
            HSSFCellStyle style = ((HSSFCell) cell).getCellStyle();
            HSSFFont font = style.getFont(book);
            out.append("cell ").append(s).append(' ').append(row.getRowNum()).append(' ').append(cell.getColumnIndex())
                .append(" font=").append(font.getFontName()).append('/').append(font.getFontHeight())
                .append('/').append(font.getBold() ? "bold" : "-").append('/').append(font.getItalic() ? "italic" : "-")
                .append('/').append(font.getUnderline()).append('/').append(font.getColor())
                .append(" fill=").append(style.getFillPattern().getCode()).append('/')
                .append(style.getFillForegroundColor()).append('/').append(style.getFillBackgroundColor())
                .append(" border=").append(style.getBorderLeft().getCode()).append(':').append(style.getLeftBorderColor())
                .append(',').append(style.getBorderRight().getCode()).append(':').append(style.getRightBorderColor())
                .append(',').append(style.getBorderTop().getCode()).append(':').append(style.getTopBorderColor())
                .append(',').append(style.getBorderBottom().getCode()).append(':').append(style.getBottomBorderColor())
                .append(" align=").append(style.getAlignment().getCode()).append('/')
                .append(style.getVerticalAlignment().getCode()).append('/').append(style.getWrapText() ? 1 : 0)
                .append('/').append(style.getRotation())
                .append(" format=").append(style.getDataFormatString()).append('\n');
          }
        }
      }
    }
    System.out.print(out);
  }
}
