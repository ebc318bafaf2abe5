// The format properties of an area of cells, as Range, Font, Interior and Border reach them:
// reading gives the value every cell of the area agrees on, or Null; a change gives each cell
// its own format changed the same way.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "cell_area.h"
#include "document_ref.h"
#include "member_call.h"
#include "xls/sheet_formats.h"

namespace model {

// What one format property reads as.
using FormatValue = std::variant<bool, int32_t, double, std::u16string>;
using FormatReading = std::function<FormatValue(const xls::CellFormat&)>;
using FormatChange = std::function<void(xls::CellFormat&)>;

// The distinct formats the area's cells have, each once.
std::vector<std::uint16_t> FormatIndexesIn(const xls::SheetFormats& formats, const CellArea& area);
// Changes every cell of the area, or none when the sheet would hold too many formats.
bool ChangeFormats(xls::SheetFormats& formats, const CellArea& area, const FormatChange& change);

inline constexpr std::u16string_view kTooManyFormats = u"Too many different cell formats.";

// A reading or a change of one area of a sheet, for properties (a range's borders) that read
// different parts of the formats of different areas.
struct AreaReading {
  CellArea area;
  FormatReading read;
};
struct AreaChange {
  CellArea area;
  FormatChange change;
};

class FormatTarget {
 public:
  FormatTarget(const std::shared_ptr<Sheet>& sheet, const CellArea& area) : sheet_(sheet), area_(area) {}

  // The area's value of the property; Null when its cells differ.
  HRESULT Read(MemberCall& call, const FormatReading& read) const { return Read(call, {{area_, read}}); }
  HRESULT Change(MemberCall& call, const FormatChange& change) const { return Change(call, {{area_, change}}); }
  // The value all the readings agree on, Null when they differ; with none, the default's.
  HRESULT Read(MemberCall& call, const std::vector<AreaReading>& readings) const;
  HRESULT Change(MemberCall& call, const std::vector<AreaChange>& changes) const;

  std::shared_ptr<Sheet> Lock() const { return sheet_.Lock(); }
  // What a change through the target changes, for its Saved.
  std::shared_ptr<Workbook> OwningWorkbook() const { return WorkbookOf(sheet_); }
  const CellArea& Area() const { return area_; }
  // "Sheet1!A1:C3", for the trace.
  std::u16string Name() const;

 private:
  DocumentRef<Sheet> sheet_;
  CellArea area_;
};

// What a put raises for a value outside what the property takes.
HRESULT RaiseUnableToSet(MemberCall& call, std::u16string_view property, std::u16string_view object);

}  // namespace model
