// PageSetup: how a sheet prints. Paper, orientation, scale or fit to pages, margins in points,
// the header and footer parts, centring, print titles and printed gridlines.
#pragma once

#include "dispatch_object.h"
#include "document_ref.h"
#include "xls/sheet_layout.h"

namespace model {

class PageSetupObject final : public DispatchObject<PageSetupObject> {
 public:
  PageSetupObject(std::shared_ptr<ApplicationContext> application, const std::shared_ptr<Sheet>& sheet)
      : DispatchObject(std::move(application)), sheet_(sheet) {}

  static const std::span<const Member<PageSetupObject>> kMembers;
  static constexpr const char16_t* kTypeName = u"PageSetup";
  std::u16string TraceName() const { return u"PageSetup " + sheet_.Name(); }

  HRESULT GetOrientation(MemberCall& call);
  HRESULT PutOrientation(MemberCall& call);
  HRESULT GetPaperSize(MemberCall& call);
  HRESULT PutPaperSize(MemberCall& call);
  HRESULT GetZoom(MemberCall& call);
  HRESULT PutZoom(MemberCall& call);
  template <int xls::PageSetup::*Pages>
  HRESULT GetFitPages(MemberCall& call);
  template <int xls::PageSetup::*Pages>
  HRESULT PutFitPages(MemberCall& call);
  template <double xls::PageSetup::*Margin>
  HRESULT GetMargin(MemberCall& call);
  template <double xls::PageSetup::*Margin>
  HRESULT PutMargin(MemberCall& call);
  template <xls::HeaderFooter xls::PageSetup::*Band, std::u16string xls::HeaderFooter::*Part>
  HRESULT GetPart(MemberCall& call);
  template <xls::HeaderFooter xls::PageSetup::*Band, std::u16string xls::HeaderFooter::*Part>
  HRESULT PutPart(MemberCall& call);
  template <bool xls::PageSetup::*Flag>
  HRESULT GetFlag(MemberCall& call);
  template <bool xls::PageSetup::*Flag>
  HRESULT PutFlag(MemberCall& call);
  template <bool Rows>
  HRESULT GetPrintTitles(MemberCall& call);
  template <bool Rows>
  HRESULT PutPrintTitles(MemberCall& call);

 private:
  // Runs `change` on the sheet's page setup; the application's error once the workbook is closed.
  template <class Change>
  HRESULT WithSetup(MemberCall& call, Change change);

  DocumentRef<Sheet> sheet_;
};

}  // namespace model
