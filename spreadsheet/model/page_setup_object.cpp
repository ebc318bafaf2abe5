/*
 * Serves reads and writes of a sheet's page setup as numbers, booleans and text. A call is looked
 * up in one table, whose rows name a getter or a setter, several of them templates bound to one
 * field. These go through WithSetup, which locks the sheet and hands its setup to a lambda. A
 * setter reads the value, checks it and stores it last, so a refused value leaves the setup as it
 * was. Some fields work together: a margin is checked against the one opposite and the paper as it
 * lies, and Zoom decides whether the page counts apply.
 */
#include "page_setup_object.h"

#include <cmath>
#include <string>

#include "argument_values.h"
#include "cell_area.h"

namespace model {
namespace {

using xls::PageSetup;

// The margins, each with the one across the paper from it: together they must leave room.
struct MarginRule {
  // PutMargin finds its rule by comparing this pointer with its template argument.
  double PageSetup::*margin;
  // Names a field, not a value, so the check uses what the setup holds at the time of the call.
  double PageSetup::*opposite;
  // Picks the extent to check against: the page's width when true, its height when false.
  bool across;  // measured along the paper's width
  // The property's name as the error text gives it.
  const char16_t* name;
};
// Each pair stands here twice, once from either side, so whichever margin is set finds its
// opposite. PutMargin uses the rule it finds without a null check, so a margin added to the member
// table needs a row here too.
constexpr MarginRule kMarginRules[] = {
    {&PageSetup::leftMargin, &PageSetup::rightMargin, true, u"LeftMargin"},
    {&PageSetup::rightMargin, &PageSetup::leftMargin, true, u"RightMargin"},
    {&PageSetup::topMargin, &PageSetup::bottomMargin, false, u"TopMargin"},
    {&PageSetup::bottomMargin, &PageSetup::topMargin, false, u"BottomMargin"},
    {&PageSetup::headerMargin, &PageSetup::footerMargin, false, u"HeaderMargin"},
    {&PageSetup::footerMargin, &PageSetup::headerMargin, false, u"FooterMargin"},
};

// Returns the bare sentence without a full stop, so that callers can add a colon and the reason.
std::u16string CannotSet(std::u16string_view property) {
  return u"Unable to set the " + std::u16string(property) + u" property of the PageSetup class";
}

// The paper as it lies: a landscape page is the upright paper turned.
xls::PaperSize PageOf(const PageSetup& setup) {
  // A paper number that PaperOf does not know is measured as Letter, so the margins still have a
  // page to be checked against. The fallback is worked out on each call, known paper or not, so
  // Letter itself must stay known to PaperOf.
  xls::PaperSize paper = xls::PaperOf(setup.paperSize).value_or(*xls::PaperOf(xls::kPaperLetter));
  if (setup.orientation == xls::PageOrientation::kLandscape) return {paper.height, paper.width};
  return paper;
}

// A property has two rows with the same name and dispid, one for kGet and one for kPut, and both
// must carry the same type. Where a function is a template, its arguments choose the field, so
// LeftMargin and TopMargin share one body. VT_VARIANT marks the properties that give either a
// number or False.
constexpr Member<PageSetupObject> kTable[] = {
    {{"Orientation", dispid::kOrientation, kGet, {}, VT_I4}, &PageSetupObject::GetOrientation},
    {{"Orientation", dispid::kOrientation, kPut, {}, VT_I4}, &PageSetupObject::PutOrientation},
    {{"PaperSize", dispid::kPaperSize, kGet, {}, VT_I4}, &PageSetupObject::GetPaperSize},
    {{"PaperSize", dispid::kPaperSize, kPut, {}, VT_I4}, &PageSetupObject::PutPaperSize},
    {{"Zoom", dispid::kZoom, kGet, {}, VT_VARIANT}, &PageSetupObject::GetZoom},
    {{"Zoom", dispid::kZoom, kPut, {}, VT_VARIANT}, &PageSetupObject::PutZoom},
    {{"FitToPagesTall", dispid::kFitToPagesTall, kGet, {}, VT_VARIANT}, &PageSetupObject::GetFitPages<&PageSetup::fitTall>},
    {{"FitToPagesTall", dispid::kFitToPagesTall, kPut, {}, VT_VARIANT}, &PageSetupObject::PutFitPages<&PageSetup::fitTall>},
    {{"FitToPagesWide", dispid::kFitToPagesWide, kGet, {}, VT_VARIANT}, &PageSetupObject::GetFitPages<&PageSetup::fitWide>},
    {{"FitToPagesWide", dispid::kFitToPagesWide, kPut, {}, VT_VARIANT}, &PageSetupObject::PutFitPages<&PageSetup::fitWide>},
    {{"LeftMargin", dispid::kLeftMargin, kGet, {}, VT_R8}, &PageSetupObject::GetMargin<&PageSetup::leftMargin>},
    {{"LeftMargin", dispid::kLeftMargin, kPut, {}, VT_R8}, &PageSetupObject::PutMargin<&PageSetup::leftMargin>},
    {{"RightMargin", dispid::kRightMargin, kGet, {}, VT_R8}, &PageSetupObject::GetMargin<&PageSetup::rightMargin>},
    {{"RightMargin", dispid::kRightMargin, kPut, {}, VT_R8}, &PageSetupObject::PutMargin<&PageSetup::rightMargin>},
    {{"TopMargin", dispid::kTopMargin, kGet, {}, VT_R8}, &PageSetupObject::GetMargin<&PageSetup::topMargin>},
    {{"TopMargin", dispid::kTopMargin, kPut, {}, VT_R8}, &PageSetupObject::PutMargin<&PageSetup::topMargin>},
    {{"BottomMargin", dispid::kBottomMargin, kGet, {}, VT_R8}, &PageSetupObject::GetMargin<&PageSetup::bottomMargin>},
    {{"BottomMargin", dispid::kBottomMargin, kPut, {}, VT_R8}, &PageSetupObject::PutMargin<&PageSetup::bottomMargin>},
    {{"HeaderMargin", dispid::kHeaderMargin, kGet, {}, VT_R8}, &PageSetupObject::GetMargin<&PageSetup::headerMargin>},
    {{"HeaderMargin", dispid::kHeaderMargin, kPut, {}, VT_R8}, &PageSetupObject::PutMargin<&PageSetup::headerMargin>},
    {{"FooterMargin", dispid::kFooterMargin, kGet, {}, VT_R8}, &PageSetupObject::GetMargin<&PageSetup::footerMargin>},
    {{"FooterMargin", dispid::kFooterMargin, kPut, {}, VT_R8}, &PageSetupObject::PutMargin<&PageSetup::footerMargin>},
    {{"LeftHeader", dispid::kLeftHeader, kGet, {}, VT_BSTR}, &PageSetupObject::GetPart<&PageSetup::header, &xls::HeaderFooter::left>},
    {{"LeftHeader", dispid::kLeftHeader, kPut, {}, VT_BSTR}, &PageSetupObject::PutPart<&PageSetup::header, &xls::HeaderFooter::left>},
    {{"CenterHeader", dispid::kCenterHeader, kGet, {}, VT_BSTR},
     &PageSetupObject::GetPart<&PageSetup::header, &xls::HeaderFooter::center>},
    {{"CenterHeader", dispid::kCenterHeader, kPut, {}, VT_BSTR},
     &PageSetupObject::PutPart<&PageSetup::header, &xls::HeaderFooter::center>},
    {{"RightHeader", dispid::kRightHeader, kGet, {}, VT_BSTR}, &PageSetupObject::GetPart<&PageSetup::header, &xls::HeaderFooter::right>},
    {{"RightHeader", dispid::kRightHeader, kPut, {}, VT_BSTR}, &PageSetupObject::PutPart<&PageSetup::header, &xls::HeaderFooter::right>},
    {{"LeftFooter", dispid::kLeftFooter, kGet, {}, VT_BSTR}, &PageSetupObject::GetPart<&PageSetup::footer, &xls::HeaderFooter::left>},
    {{"LeftFooter", dispid::kLeftFooter, kPut, {}, VT_BSTR}, &PageSetupObject::PutPart<&PageSetup::footer, &xls::HeaderFooter::left>},
    {{"CenterFooter", dispid::kCenterFooter, kGet, {}, VT_BSTR},
     &PageSetupObject::GetPart<&PageSetup::footer, &xls::HeaderFooter::center>},
    {{"CenterFooter", dispid::kCenterFooter, kPut, {}, VT_BSTR},
     &PageSetupObject::PutPart<&PageSetup::footer, &xls::HeaderFooter::center>},
    {{"RightFooter", dispid::kRightFooter, kGet, {}, VT_BSTR}, &PageSetupObject::GetPart<&PageSetup::footer, &xls::HeaderFooter::right>},
    {{"RightFooter", dispid::kRightFooter, kPut, {}, VT_BSTR}, &PageSetupObject::PutPart<&PageSetup::footer, &xls::HeaderFooter::right>},
    {{"CenterHorizontally", dispid::kCenterHorizontally, kGet, {}, VT_BOOL}, &PageSetupObject::GetFlag<&PageSetup::centerHorizontally>},
    {{"CenterHorizontally", dispid::kCenterHorizontally, kPut, {}, VT_BOOL}, &PageSetupObject::PutFlag<&PageSetup::centerHorizontally>},
    {{"CenterVertically", dispid::kCenterVertically, kGet, {}, VT_BOOL}, &PageSetupObject::GetFlag<&PageSetup::centerVertically>},
    {{"CenterVertically", dispid::kCenterVertically, kPut, {}, VT_BOOL}, &PageSetupObject::PutFlag<&PageSetup::centerVertically>},
    {{"PrintGridlines", dispid::kPrintGridlines, kGet, {}, VT_BOOL}, &PageSetupObject::GetFlag<&PageSetup::printGridlines>},
    {{"PrintGridlines", dispid::kPrintGridlines, kPut, {}, VT_BOOL}, &PageSetupObject::PutFlag<&PageSetup::printGridlines>},
    {{"PrintTitleRows", dispid::kPrintTitleRows, kGet, {}, VT_BSTR}, &PageSetupObject::GetPrintTitles<true>},
    {{"PrintTitleRows", dispid::kPrintTitleRows, kPut, {}, VT_BSTR}, &PageSetupObject::PutPrintTitles<true>},
    {{"PrintTitleColumns", dispid::kPrintTitleColumns, kGet, {}, VT_BSTR}, &PageSetupObject::GetPrintTitles<false>},
    {{"PrintTitleColumns", dispid::kPrintTitleColumns, kPut, {}, VT_BSTR}, &PageSetupObject::PutPrintTitles<false>},
};

}  // namespace

// A view of the table, not a copy; the table is a constant that lasts as long as the program, so
// the span stays valid.
const std::span<const Member<PageSetupObject>> PageSetupObject::kMembers = kTable;

// The lambda gets the live setup by reference, not a copy, so whatever it assigns takes effect at
// once, even if it then returns an error. That is why the setters here check first and assign
// last. Its result is passed on as the call's result.
template <class Change>
HRESULT PageSetupObject::WithSetup(MemberCall& call, Change change) {
  // Held in a local so that the sheet stays locked until the lambda has returned.
  auto sheet = sheet_.Lock();
  if (!sheet) return call.Raise(kClosedDocument);
  return change(sheet->data.layout.pageSetup);
}

// The enum's values are the application's own constants, so a plain cast is enough.
HRESULT PageSetupObject::GetOrientation(MemberCall& call) {
  return WithSetup(call, [&](PageSetup& setup) { return call.ReturnInteger(static_cast<int32_t>(setup.orientation)); });
}

// xlPortrait 1, xlLandscape 2.
HRESULT PageSetupObject::PutOrientation(MemberCall& call) {
  return WithSetup(call, [&](PageSetup& setup) {
    int32_t orientation = 0;
    if (HRESULT hr = call.ReadValueInteger(orientation); FAILED(hr)) return hr;
    // Checked before the cast, since a cast would let any number into the enum.
    if (orientation != 1 && orientation != 2) return call.Raise(CannotSet(u"Orientation"));
    setup.orientation = static_cast<xls::PageOrientation>(orientation);
    return S_OK;
  });
}

HRESULT PageSetupObject::GetPaperSize(MemberCall& call) {
  return WithSetup(call, [&](PageSetup& setup) { return call.ReturnInteger(setup.paperSize); });
}

// Takes only paper numbers that PaperOf can measure, because the margin check needs the paper's
// size.
HRESULT PageSetupObject::PutPaperSize(MemberCall& call) {
  return WithSetup(call, [&](PageSetup& setup) {
    int32_t paper = 0;
    if (HRESULT hr = call.ReadValueInteger(paper); FAILED(hr)) return hr;
    // The range is tested before the cast to 16 bits, which would otherwise wrap: 65537 would
    // become 1 and pass as another paper.
    if (paper < 1 || paper > 0xFFFF || !xls::PaperOf(static_cast<std::uint16_t>(paper)))
      return call.Raise(CannotSet(u"PaperSize"));
    setup.paperSize = static_cast<std::uint16_t>(paper);
    return S_OK;
  });
}

// A percentage, or False when the sheet is fitted to pages.
HRESULT PageSetupObject::GetZoom(MemberCall& call) {
  // The stored percentage is not reported while fitting is on, though it is still kept.
  return WithSetup(call, [&](PageSetup& setup) {
    return setup.fitToPages ? call.ReturnBoolean(false) : call.ReturnInteger(setup.zoom);
  });
}

// Zoom is also the switch between the two ways of scaling: False turns fitting to pages on, a
// percentage turns it off. The page counts are left alone in both cases, so they are there again
// when fitting is turned back on.
HRESULT PageSetupObject::PutZoom(MemberCall& call) {
  return WithSetup(call, [&](PageSetup& setup) {
    // The type is looked at before the value is read, so that False is taken as the switch and not
    // as a percentage.
    if (IsBoolean(call.Value())) {
      bool zoom = true;
      if (HRESULT hr = call.ReadValueBoolean(zoom); FAILED(hr)) return hr;
      // True names no scale, so it is refused.
      if (zoom) return call.Raise(CannotSet(u"Zoom"));
      setup.fitToPages = true;
      return S_OK;
    }
    int32_t zoom = 0;
    if (HRESULT hr = call.ReadValueInteger(zoom); FAILED(hr)) return hr;
    if (zoom < xls::kMinZoom || zoom > xls::kMaxZoom)
      return call.Raise(u"Zoom must be between 10 and 400 percent.");
    setup.zoom = zoom;
    setup.fitToPages = false;
    return S_OK;
  });
}

// A number of pages, or False for as many as the other direction leaves.
template <int PageSetup::*Pages>
HRESULT PageSetupObject::GetFitPages(MemberCall& call) {
  return WithSetup(call, [&](PageSetup& setup) {
    // Zero stands for False: one page wide with fitTall at 0 reads back as 1 and False.
    int pages = setup.*Pages;
    return pages == 0 ? call.ReturnBoolean(false) : call.ReturnInteger(pages);
  });
}

// Stores the count without touching fitToPages, so setting it does not by itself start fitting;
// PutZoom with False does that.
template <int PageSetup::*Pages>
HRESULT PageSetupObject::PutFitPages(MemberCall& call) {
  return WithSetup(call, [&](PageSetup& setup) {
    // Stays 0 when False is given, which is the value GetFitPages reads back as False.
    int32_t pages = 0;
    if (IsBoolean(call.Value())) {
      bool given = false;
      if (HRESULT hr = call.ReadValueBoolean(given); FAILED(hr)) return hr;
      if (given) return call.Raise(u"Give a number of pages, or False for as many as needed.");
    } else {
      if (HRESULT hr = call.ReadValueInteger(pages); FAILED(hr)) return hr;
      // A number 0 is refused, because a stored 0 already means False.
      if (pages < 1 || pages > 32767) return call.Raise(u"Give a number of pages from 1 to 32767, or False.");
    }
    setup.*Pages = pages;
    return S_OK;
  });
}

template <double PageSetup::*Margin>
HRESULT PageSetupObject::GetMargin(MemberCall& call) {
  return WithSetup(call, [&](PageSetup& setup) { return call.ReturnNumber(setup.*Margin); });
}

// Points from the paper's edge; a margin and the one across from it leave room on the page.
template <double PageSetup::*Margin>
HRESULT PageSetupObject::PutMargin(MemberCall& call) {
  // The new margin is weighed against the opposite one as it stands now, so when both change, the
  // order can matter. On a page 612 points wide with a right margin of 72, a left margin of 539
  // passes, while 540 is refused because 540 + 72 leaves nothing.
  return WithSetup(call, [&](PageSetup& setup) {
    double points = 0;
    if (HRESULT hr = call.ReadValueNumber(points); FAILED(hr)) return hr;
    const MarginRule* rule = nullptr;
    for (const MarginRule& candidate : kMarginRules) {
      if (candidate.margin == Margin) rule = &candidate;
    }
    // Taken after turning, so on a landscape page the left and right margins are measured along
    // the paper's longer upright side.
    xls::PaperSize page = PageOf(setup);
    double extent = rule->across ? page.width : page.height;
    // NaN needs the isfinite test, as both comparisons after it would be false for NaN and let it
    // through.
    if (!std::isfinite(points) || points < 0 || points + setup.*(rule->opposite) >= extent)
      return call.Raise(CannotSet(rule->name) + u": the margins must leave room on the page.");
    setup.*Margin = points;
    return S_OK;
  });
}

// Two member pointers pick the text: Band is the header or the footer, Part its left, center or
// right.
template <xls::HeaderFooter PageSetup::*Band, std::u16string xls::HeaderFooter::*Part>
HRESULT PageSetupObject::GetPart(MemberCall& call) {
  return WithSetup(call, [&](PageSetup& setup) { return call.ReturnText(setup.*Band.*Part); });
}

// The three parts of a band share one limit, so a text short enough by itself can still be refused
// because of what the other two hold.
template <xls::HeaderFooter PageSetup::*Band, std::u16string xls::HeaderFooter::*Part>
HRESULT PageSetupObject::PutPart(MemberCall& call) {
  return WithSetup(call, [&](PageSetup& setup) {
    std::u16string text;
    if (HRESULT hr = call.ReadValueText(text); FAILED(hr)) return hr;
    // The change is tried on a copy, because the length can be judged only with the new part in
    // place; the sheet's own band is replaced once it fits.
    xls::HeaderFooter parts = setup.*Band;
    parts.*Part = std::move(text);
    // Counts UTF-16 units of the joined text, including the codes that HeaderFooterCodes adds to
    // it.
    if (xls::HeaderFooterCodes(parts).size() > xls::kMaxHeaderFooterUnits)
      return call.Raise(u"A header or footer holds at most 255 characters with its codes, its three parts together.");
    setup.*Band = std::move(parts);
    return S_OK;
  });
}

template <bool PageSetup::*Flag>
HRESULT PageSetupObject::GetFlag(MemberCall& call) {
  return WithSetup(call, [&](PageSetup& setup) { return call.ReturnBoolean(setup.*Flag); });
}

template <bool PageSetup::*Flag>
HRESULT PageSetupObject::PutFlag(MemberCall& call) {
  return WithSetup(call, [&](PageSetup& setup) {
    bool flag = false;
    if (HRESULT hr = call.ReadValueBoolean(flag); FAILED(hr)) return hr;
    setup.*Flag = flag;
    return S_OK;
  });
}

// "$1:$2" and "$A:$B", as the application gives them; "" when there are none.
template <bool Rows>
HRESULT PageSetupObject::GetPrintTitles(MemberCall& call) {
  return WithSetup(call, [&](PageSetup& setup) {
    const std::optional<xls::LineSpan>& titles = Rows ? setup.titleRows : setup.titleColumns;
    if (!titles) return call.ReturnText(u"");
    // Stored lines count from 0 with the last one included, while addresses count from 1. Stored 0
    // to 1 gives first 1 and count 2, which reads "$1:$2".
    int32_t first = titles->first + 1, count = titles->last - titles->first + 1;
    // The area spans the sheet's full width or height, so that it is written as whole rows or
    // columns.
    CellArea area = Rows ? CellArea{first, 1, count, kSheetColumns} : CellArea{1, first, kSheetRows, count};
    return call.ReturnText(Address(area, true, true));
  });
}

// The rows (or columns) of the range an address names, "Sheet1!" before it allowed; an empty
// text takes the titles away.
template <bool Rows>
HRESULT PageSetupObject::PutPrintTitles(MemberCall& call) {
  return WithSetup(call, [&](PageSetup& setup) {
    std::u16string text;
    if (HRESULT hr = call.ReadValueText(text); FAILED(hr)) return hr;
    std::optional<xls::LineSpan>& titles = Rows ? setup.titleRows : setup.titleColumns;
    if (text.empty()) {
      titles.reset();
      return S_OK;
    }
    std::u16string_view address = text;
    // Cuts at the last "!", as a quoted sheet name may hold one itself. "Sheet1!$1:$2" leaves
    // "$1:$2"; an address without "!" is kept whole.
    if (auto bang = address.rfind(u'!'); bang != std::u16string_view::npos) address.remove_prefix(bang + 1);
    std::optional<CellArea> area = ParseAddress(address);
    // FitsSheet must pass before the lines are narrowed to 16 bits below.
    if (!area || !area->FitsSheet())
      return call.Raise(Rows ? CannotSet(u"PrintTitleRows") + u": give rows as \"$1:$2\"."
                             : CannotSet(u"PrintTitleColumns") + u": give columns as \"$A:$B\".");
    int32_t first = Rows ? area->firstRow : area->firstColumn;
    int32_t last = Rows ? area->LastRow() : area->LastColumn();
    // Back to counting from 0: rows 1 to 2 are stored as 0 and 1.
    titles = xls::LineSpan{static_cast<std::uint16_t>(first - 1), static_cast<std::uint16_t>(last - 1)};
    return S_OK;
  });
}

}  // namespace model
