// Prints the layout of each sheet of an .xls file as Apache POI's HSSF reader reads it, one
// fact a line, "<sheet> <fact> <value>": column widths (1/256 of a character, hidden), row
// heights (twips, hidden) with their count of cells and the bold ones, merged areas, the print
// setup, margins (inches), the header and footer parts, centring, print titles, printed and
// shown gridlines, frozen panes, zoom, and the autofilter's _FilterDatabase name.
import java.io.File;

import org.apache.poi.hssf.usermodel.HSSFCell;
import org.apache.poi.hssf.usermodel.HSSFSheet;
import org.apache.poi.hssf.usermodel.HSSFWorkbook;
import org.apache.poi.hssf.usermodel.HSSFPrintSetup;
import org.apache.poi.hssf.usermodel.HSSFRow;
import org.apache.poi.poifs.filesystem.POIFSFileSystem;
import org.apache.poi.ss.usermodel.Cell;
import org.apache.poi.ss.usermodel.Sheet;
import org.apache.poi.ss.util.CellRangeAddress;
import org.apache.poi.ss.util.PaneInformation;

public class ReadLayout {
  public static void main(String[] args) throws Exception {
    StringBuilder out = new StringBuilder();
    try (POIFSFileSystem fs = new POIFSFileSystem(new File(args[0]), true); HSSFWorkbook book = new HSSFWorkbook(fs)) {
      for (int s = 0; s < book.getNumberOfSheets(); ++s) {
        HSSFSheet sheet = book.getSheetAt(s);
        String p = s + " ";
        for (int c = 0; c < 16; ++c) {
          out.append(p).append("column ").append(c).append(' ').append(sheet.getColumnWidth(c))
              .append(sheet.isColumnHidden(c) ? " hidden" : "").append('\n');
        }
        for (int r = 0; r < 64; ++r) {
          HSSFRow row = sheet.getRow(r);
          if (row == null) continue;
          out.append(p).append("row ").append(r).append(' ').append(row.getHeight())
              .append(row.getZeroHeight() ? " hidden" : "")
              .append(" cells ").append(row.getPhysicalNumberOfCells());
          for (Cell cell : row) {
            if (((HSSFCell) cell).getCellStyle().getFont(book).getBold()) {
              out.append(" bold ").append(cell.getAddress().formatAsString());
            }
          }
          out.append('\n');
        }
        for (CellRangeAddress merged : sheet.getMergedRegions()) {
          out.append(p).append("merged ").append(merged.formatAsString()).append('\n');
        }
        HSSFPrintSetup setup = sheet.getPrintSetup();
        out.append(p).append("landscape ").append(setup.getLandscape()).append('\n');
        out.append(p).append("paper ").append(setup.getPaperSize()).append('\n');
        out.append(p).append("scale ").append(setup.getScale()).append('\n');
        // Not sheet.getFitToPage(): POI takes WsBool's two bytes the other way round from the
        // format (it calls the automatic page breaks fit to page).
        out.append(p).append("fit ").append(setup.getFitWidth()).append('x').append(setup.getFitHeight()).append('\n');
        out.append(p).append("margins ").append(sheet.getMargin(Sheet.LeftMargin)).append(' ')
            .append(sheet.getMargin(Sheet.RightMargin)).append(' ').append(sheet.getMargin(Sheet.TopMargin)).append(' ')
            .append(sheet.getMargin(Sheet.BottomMargin)).append(' ').append(setup.getHeaderMargin()).append(' ')
            .append(setup.getFooterMargin()).append('\n');
        out.append(p).append("header [").append(sheet.getHeader().getLeft()).append("][")
            .append(sheet.getHeader().getCenter()).append("][").append(sheet.getHeader().getRight()).append("]\n");
        out.append(p).append("footer [").append(sheet.getFooter().getLeft()).append("][")
            .append(sheet.getFooter().getCenter()).append("][").append(sheet.getFooter().getRight()).append("]\n");
        out.append(p).append("centred ").append(sheet.getHorizontallyCenter()).append(' ')
            .append(sheet.getVerticallyCenter()).append('\n');
        CellRangeAddress rows = sheet.getRepeatingRows(), columns = sheet.getRepeatingColumns();
        out.append(p).append("titles ").append(rows == null ? "-" : rows.formatAsString()).append(' ')
            .append(columns == null ? "-" : columns.formatAsString()).append('\n');
        out.append(p).append("gridlines printed ").append(sheet.isPrintGridlines()).append(" shown ")
            .append(sheet.isDisplayGridlines()).append('\n');
        PaneInformation pane = sheet.getPaneInformation();
        out.append(p).append("pane ")
            .append(pane == null ? "-" : (pane.isFreezePane() ? "frozen " : "split ") + pane.getVerticalSplitPosition()
                + " " + pane.getHorizontalSplitPosition()).append('\n');
      }
      for (org.apache.poi.ss.usermodel.Name name : book.getAllNames()) {
        if (name.getNameName().equals("_FilterDatabase")) {
          out.append(name.getSheetIndex()).append(" name ").append(name.getNameName()).append(' ')
              .append(name.getRefersToFormula()).append('\n');
        }
      }
    }
    System.out.print(out);
  }
}
