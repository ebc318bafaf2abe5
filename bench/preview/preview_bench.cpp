// The print preview beside its peers, in the same run: the program's page
// encoded by our PNG writer and by cairo's; the preview of 1 to 1,311 pages
// of the 65,536-row table, and LibreOffice converting that table, saved as
// xls, to PDF.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "interleaved_ratios.h"
#include "page_drawing.h"
#include "page_files.h"
#include "page_layout.h"
#include "page_setup.h"
#include "png_encoding.h"
#include "print_preview.h"
#include "program_sheet.h"
#include "scratch_folder.h"
#include "table_data.h"
#include "xls/save_workbook.h"

namespace {

constexpr int kRowsPerPage = preview::kRowsPerPage;
// Rounded up, so a part-filled last page counts: at 50 rows a page, 65,536 rows fill 1,310 pages
// and leave 36 rows for page 1,311.
constexpr int kTablePages = (bench::kRows + kRowsPerPage - 1) / kRowsPerPage;

// The program's page as the preview draws it, kept for the encoders.
class ProgramPage {
 public:
  ProgramPage() : surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1275, 1650)) {
    const xls::SheetData sheet = preview::ProgramSheet();
    cairo_t* cr = cairo_create(surface_);
    // Lets DrawPage work in points while the surface counts pixels: kPointsPerInch units of
    // drawing cover kDotsPerInch pixels.
    cairo_scale(cr, preview::kDotsPerInch / preview::kPointsPerInch, preview::kDotsPerInch / preview::kPointsPerInch);
    preview::DrawPage(cr, {&sheet, preview::FrameOf(sheet), preview::LayOutPages(sheet).at(0), {}});
    cairo_destroy(cr);
    // Cairo asks for a flush before the pixels are read directly, as picture() does through the
    // data pointer.
    cairo_surface_flush(surface_);
  }
  ~ProgramPage() { cairo_surface_destroy(surface_); }
  cairo_surface_t* surface() const { return surface_; }
  preview::Rgb24Picture picture() const {
    // The pixels belong to the surface, not to the caller. The stride goes along because a row is
    // stepped over in bytes: RGB24 takes 4 bytes a pixel, so a row of 1275 pixels needs at least
    // 5100.
    return {cairo_image_surface_get_data(surface_), cairo_image_surface_get_width(surface_),
            cairo_image_surface_get_height(surface_), cairo_image_surface_get_stride(surface_)};
  }

 private:
  cairo_surface_t* surface_;
};

const ProgramPage& Page() {
  static const ProgramPage page;
  return page;
}

void BM_CairoPng(benchmark::State& state) {
  std::vector<unsigned char> png;
  // Cairo delivers the PNG in pieces, and this gathers them. A lambda without captures converts to
  // the C callback cairo expects, so the vector comes in through the closure pointer.
  auto append = [](void* closure, const unsigned char* data, unsigned int length) {
    auto* bytes = static_cast<std::vector<unsigned char>*>(closure);
    bytes->insert(bytes->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
  };
  for (auto _ : state) {
    // Empties the vector but keeps its capacity, so later iterations need not grow it again.
    png.clear();
    if (cairo_surface_write_to_png_stream(Page().surface(), append, &png) != CAIRO_STATUS_SUCCESS) {
      state.SkipWithError("cairo failed");
    }
  }
  state.counters["bytes"] = static_cast<double>(png.size());
}
BENCHMARK(BM_CairoPng)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EncodePng(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    const auto png = preview::EncodePng(Page().picture(), static_cast<int>(state.range(0)));
    if (!png) state.SkipWithError("no memory");
    // SkipWithError does not leave the loop body, so a missing result must still be handled here.
    bytes = png ? png->size() : 0;
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodePng)->Unit(benchmark::kMillisecond)->UseRealTime()->ArgName("threads")->Arg(1)->Arg(preview::PreviewThreads());

const xls::WorkbookData& Table() {
  static const xls::WorkbookData table = bench::TableWorkbook();
  return table;
}

// The first pages of the table: its rows cut where a page ends.
void BM_PrintPreview(benchmark::State& state) {
  // The last page may be part-filled, so pages times rows can exceed the table: 1,311 * 50 =
  // 65,550 is cut to 65,536.
  const int rows = std::min(static_cast<int>(state.range(0)) * kRowsPerPage, bench::kRows);
  xls::SheetData sheet{Table().sheets[0].name, {}};
  const auto& cells = Table().sheets[0].cells;
  // lower_bound finds the first cell of the first row left out, which relies on the cells being
  // ordered by row first. The whole table needs end() instead: 65,536 does not fit in 16 bits and
  // would wrap to row 0, copying no cells.
  sheet.cells.insert(cells.begin(),
                     rows == bench::kRows ? cells.end() : cells.lower_bound({static_cast<std::uint16_t>(rows), 0}));
  bench::ScratchFolder folder("preview-bench");
  for (auto _ : state) {
    const preview::PreviewResult result = preview::PrintPreviewSheet(u"Table", sheet, folder.path());
    if (!result.ok()) state.SkipWithError(result.message.c_str());
  }
  // Inverting the rate of pages turns it into seconds per page: 10 pages in each of 2 iterations
  // taking 4 s make 5 pages a second, shown as 0.2. A steady figure across the page counts means
  // the time grows in proportion.
  state.counters["per_page"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                  benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PrintPreview)->Unit(benchmark::kMillisecond)->UseRealTime()->ArgName("pages")->Arg(1)->Arg(10)->Arg(100)->Arg(kTablePages);

// LibreOffice with a profile of its own, so that no other instance running on
// the machine takes the conversion over; a first conversion sets the profile
// up outside the measurement.
const std::string& LibreOfficeCommand() {
  static const bench::ScratchFolder folder("preview-bench-lo");
  // Runs once, on the first call. An empty string stands for failure, either of saving the table
  // or of the first conversion, and BM_LibreOfficePdf checks for it.
  static const std::string command = [] {
    const auto xls = folder.path() / "table.xls";
    if (!xls::SaveWorkbook(Table(), xls).ok()) return std::string();
    std::string line = "soffice -env:UserInstallation=file://" + (folder.path() / "profile").string() +
                       " --headless --convert-to pdf --outdir '" + folder.path().string() + "' '" + xls.string() +
                       "' >/dev/null 2>&1";
    return std::system(line.c_str()) == 0 ? line : std::string();
  }();
  return command;
}

void BM_LibreOfficePdf(benchmark::State& state) {
  const std::string& command = LibreOfficeCommand();
  // Skipping before the loop makes the loop run no iterations, so the empty command is not
  // executed.
  if (command.empty()) state.SkipWithError("cannot convert the table with soffice");
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("soffice failed");
  }
}
BENCHMARK(BM_LibreOfficePdf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  // Each entry sets the first benchmark's time over the second's: 40 ms against 10 ms gives 4. The
  // names must match the registered ones with their arguments, so the thread and page counts come
  // from the same expressions as there.
  std::vector<bench::Ratio> ratios = {
      {"BM_CairoPng", "BM_EncodePng/threads:1", "at least 4"},
      {"BM_CairoPng", "BM_EncodePng/threads:" + std::to_string(preview::PreviewThreads()), "at least 4"},
      {"BM_PrintPreview/pages:" + std::to_string(kTablePages), "BM_LibreOfficePdf", "at most 2"}};
  // These page counts repeat the arguments BM_PrintPreview is registered with; change both
  // together.
  for (const bench::Ratio& step : bench::ScalingRatios("BM_PrintPreview", "pages", {1, 10, 100, kTablePages}))
    ratios.push_back(step);
  return bench::RunInterleaved(argc, argv, 5, ratios);
}
