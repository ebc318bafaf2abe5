// Worksheet: its cells, rows, columns and ranges, PrintPreview, SaveAs (of
// its workbook), Name and Index, Activate, Select and Delete.
#pragma once

#include "dispatch_object.h"
#include "document_ref.h"
#include "range_object.h"

namespace model {

class WorksheetObject final : public DispatchObject<WorksheetObject> {
 public:
  // Found again by it when a client passes the sheet back (Worksheets.Add's Before and After).
  static constexpr IID kOwnIid = {0x00ae5ea5, 0x5dc3, 0x4314, {0xb6, 0x1b, 0x5a, 0x4a, 0xdc, 0xd8, 0x46, 0x28}};
  WorksheetObject(std::shared_ptr<ApplicationContext> application, const std::shared_ptr<Sheet>& sheet)
      : DispatchObject(std::move(application)), sheet_(sheet) {}

  static const std::span<const Member<WorksheetObject>> kMembers;
  static constexpr const char16_t* kTypeName = u"Worksheet";
  std::u16string TraceName() const { return u"Worksheet " + sheet_.Name(); }
  std::shared_ptr<Workbook> OwningWorkbook() const;
  // Null once the sheet is deleted or its workbook closed.
  std::shared_ptr<Sheet> OpenSheet() const { return sheet_.Lock(); }

  HRESULT GetCells(MemberCall& call);
  HRESULT PrintPreview(MemberCall& call);
  HRESULT PrintOut(MemberCall& call);
  HRESULT SaveAs(MemberCall& call);
  HRESULT ExportAsFixedFormat(MemberCall& call);
  HRESULT GetName(MemberCall& call);
  HRESULT PutName(MemberCall& call);
  HRESULT GetRange(MemberCall& call);
  HRESULT GetRows(MemberCall& call);
  HRESULT GetColumns(MemberCall& call);
  HRESULT GetUsedRange(MemberCall& call);
  HRESULT GetIndex(MemberCall& call);
  HRESULT GetPageSetup(MemberCall& call);
  HRESULT Calculate(MemberCall& call);
  HRESULT GetCircularReference(MemberCall& call);
  HRESULT Activate(MemberCall& call);
  HRESULT Delete(MemberCall& call);
  HRESULT GetParent(MemberCall& call);
  HRESULT GetApplication(MemberCall& call);
  // The filter's arrows and criteria (filter_members.cpp).
  HRESULT GetAutoFilterMode(MemberCall& call);
  HRESULT PutAutoFilterMode(MemberCall& call);
  HRESULT GetFilterMode(MemberCall& call);
  HRESULT ShowAllData(MemberCall& call);

 private:
  HRESULT ReturnArea(MemberCall& call, const CellArea& area, Along along);
  // The sheet and its workbook, or null with the call answered: the sheet
  // has been deleted or its workbook closed.
  std::shared_ptr<Workbook> OpenWorkbook(MemberCall& call, std::shared_ptr<Sheet>& sheet) const;

  DocumentRef<Sheet> sheet_;
};

}  // namespace model
