// Application: the object a client creates; its workbooks, active window,
// workbook and sheet, visibility and Quit.
#pragma once

#include "dispatch_object.h"

namespace model {

class ApplicationObject final : public DispatchObject<ApplicationObject> {
 public:
  explicit ApplicationObject(std::shared_ptr<ApplicationContext> application)
      : DispatchObject(std::move(application)) {}

  static const std::span<const Member<ApplicationObject>> kMembers;
  static constexpr const char16_t* kTypeName = u"Application";
  std::u16string TraceName() const { return u"Application"; }

  HRESULT GetVisible(MemberCall& call);
  HRESULT PutVisible(MemberCall& call);
  HRESULT GetWorkbooks(MemberCall& call);
  HRESULT GetActiveWindow(MemberCall& call);
  HRESULT GetActiveWorkbook(MemberCall& call);
  HRESULT GetActiveSheet(MemberCall& call);
  HRESULT Quit(MemberCall& call);
  HRESULT GetName(MemberCall& call);
  HRESULT InchesToPoints(MemberCall& call);
  HRESULT CentimetersToPoints(MemberCall& call);
  // xlCalculationAutomatic (-4105) or xlCalculationManual (-4135).
  HRESULT GetCalculation(MemberCall& call);
  HRESULT PutCalculation(MemberCall& call);
  HRESULT Calculate(MemberCall& call);
};

}  // namespace model
