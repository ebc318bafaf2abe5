/*
 * Reads and changes cell formats through the sheet's table, in which cells share formats by index
 * and index 0 is the default. Work is done once per distinct format in an area, and cells are then
 * pointed at the results. Rows and columns without stored indexes have the default, so large
 * unformatted areas need not be walked when reading. The target class reports a property only if
 * all its cells agree on it.
 */
#include "cell_styling.h"

#include <algorithm>

namespace model {
namespace {

// Calls `visit` with the index of each cell of the area, the default once for all the cells
// beyond the formatted ones.
template <class Visit>
void ForEachIndex(const xls::SheetFormats& formats, const CellArea& area, Visit visit) {
  // From here columns count from 0, and `end_column` is one past the last.
  auto first_column = static_cast<std::size_t>(area.firstColumn - 1);
  auto end_column = static_cast<std::size_t>(area.LastColumn());
  bool default_seen = false;
  for (int32_t row = area.firstRow - 1; row < area.LastRow(); ++row) {
    // Rows from here on store no indexes, so one visit with the default stands for all of them.
    if (static_cast<std::size_t>(row) >= formats.RowsInUse()) {
      default_seen = true;
      break;
    }
    std::span<const std::uint16_t> indexes = formats.Row(static_cast<std::uint16_t>(row));
    for (std::size_t column = first_column; column < std::min(end_column, indexes.size()); ++column) visit(indexes[column]);
    // The row's stored indexes end before the area does; the cells beyond them have the default.
    if (indexes.size() < end_column) default_seen = true;
  }
  if (default_seen) visit(std::uint16_t{0});
}

}  // namespace

std::vector<std::uint16_t> FormatIndexesIn(const xls::SheetFormats& formats, const CellArea& area) {
  // One flag for each format in the table keeps the result free of duplicates, in the order first
  // met.
  std::vector<bool> seen(formats.size(), false);
  std::vector<std::uint16_t> found;
  ForEachIndex(formats, area, [&](std::uint16_t index) {
    if (seen[index]) return;
    seen[index] = true;
    found.push_back(index);
  });
  return found;
}

bool ChangeFormats(xls::SheetFormats& formats, const CellArea& area, const FormatChange& change) {
  std::vector<std::uint16_t> before = FormatIndexesIn(formats, area);
  // Each distinct format may need one new entry. If they might not fit, unused ones are dropped
  // first, and the indexes are then read again rather than relied on.
  if (formats.size() + before.size() > xls::SheetFormats::kMaxFormats) {
    formats.DropUnused();
    before = FormatIndexesIn(formats, area);
  }
  // Each distinct format changes once, all of them before any cell, so that a full table
  // leaves every cell as it was.
  std::vector<std::uint16_t> after(formats.size(), 0);
  for (std::uint16_t index : before) {
    // A copy, since other cells may share the table's entry and must keep it.
    xls::CellFormat format = formats[index];
    change(format);
    std::optional<std::uint16_t> interned = formats.Intern(format);
    if (!interned) return false;
    after[index] = *interned;
  }
  // Cells with the default that keep it need no visit: only the formatted part of the sheet.
  bool defaultStays = after[0] == 0;
  for (int32_t row = area.firstRow - 1; row < area.LastRow(); ++row) {
    if (defaultStays && static_cast<std::size_t>(row) >= formats.RowsInUse()) break;
    int32_t end = area.LastColumn();
    if (defaultStays) end = std::min<int32_t>(end, static_cast<int32_t>(formats.Row(static_cast<std::uint16_t>(row)).size()));
    for (int32_t column = area.firstColumn - 1; column < end; ++column) {
      xls::CellRef at{static_cast<std::uint16_t>(row), static_cast<std::uint8_t>(column)};
      // Each cell is visited once, so the index read here is still an old one and has its entry in
      // `after`.
      formats.Assign(at, after[formats.IndexAt(at)]);
    }
  }
  return true;
}

HRESULT FormatTarget::Read(MemberCall& call, const std::vector<AreaReading>& readings) const {
  auto sheet = sheet_.Lock();
  if (!sheet) return call.Raise(kClosedDocument);
  const xls::SheetFormats& formats = sheet->data.formats;
  std::optional<FormatValue> common;
  for (const AreaReading& reading : readings) {
    for (std::uint16_t index : FormatIndexesIn(formats, reading.area)) {
      FormatValue value = reading.read(formats[index]);
      // The first differing value settles the answer as null, and no further format is read.
      if (common && *common != value) return call.ReturnNull();
      common = std::move(value);
    }
  }
  // Used when no area gave an index; `readings` must have at least one entry.
  if (!common) common = readings.front().read(xls::kDefaultCellFormat);
  return std::visit(
      [&](const auto& value) -> HRESULT {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, bool>) return call.ReturnBoolean(value);
        if constexpr (std::is_same_v<T, int32_t>) return call.ReturnInteger(value);
        if constexpr (std::is_same_v<T, double>) return call.ReturnNumber(value);
        if constexpr (std::is_same_v<T, std::u16string>) return call.ReturnText(value);
      },
      *common);
}

HRESULT FormatTarget::Change(MemberCall& call, const std::vector<AreaChange>& changes) const {
  auto sheet = sheet_.Lock();
  if (!sheet) return call.Raise(kClosedDocument);
  // Areas change in order, so where two overlap, the later change starts from the format the
  // earlier one left.
  for (const AreaChange& change : changes) {
    if (!ChangeFormats(sheet->data.formats, change.area, change.change)) return call.Raise(kTooManyFormats);
  }
  return S_OK;
}

std::u16string FormatTarget::Name() const {
  if (area_.IsWholeSheet()) return sheet_.Name();
  return sheet_.Name() + u"!" + RelativeAddress(area_);
}

HRESULT RaiseUnableToSet(MemberCall& call, std::u16string_view property, std::u16string_view object) {
  return call.Raise(u"Unable to set the " + std::u16string(property) + u" property of the " + std::u16string(object) +
                    u" class");
}

}  // namespace model
