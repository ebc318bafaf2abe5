// Worksheet: its cells, rows, columns and ranges, PrintPreview, SaveAs (of
// its workbook), Name and Index.
#pragma once

#include "dispatch_object.h"
#include "document_ref.h"
#include "range_object.h"

namespace model {

class WorksheetObject final : public DispatchObject<WorksheetObject> {
 public:
  WorksheetObject(std::shared_ptr<ApplicationContext> application, const std::shared_ptr<Sheet>& sheet)
      : DispatchObject(std::move(application)), sheet_(sheet) {}

  static const std::span<const Member<WorksheetObject>> kMembers;
  static constexpr const char16_t* kTypeName = u"Worksheet";
  std::u16string TraceName() const { return u"Worksheet " + sheet_.Name(); }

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

 private:
  HRESULT ReturnArea(MemberCall& call, const CellArea& area, Along along);

  DocumentRef<Sheet> sheet_;
};

}  // namespace model
