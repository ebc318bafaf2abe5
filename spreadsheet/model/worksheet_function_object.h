// WorksheetFunction: the engine's functions as methods a script calls with numbers, texts,
// booleans, ranges and arrays (Application.WorksheetFunction.Sum(Range("A1:A9"), 5)). A
// function whose result is an error raises the application's error naming it, as the
// application's WorksheetFunction never gives an error value.
#pragma once

#include <cstddef>

#include "dispatch_object.h"

namespace model {

class WorksheetFunctionObject final : public DispatchObject<WorksheetFunctionObject> {
 public:
  explicit WorksheetFunctionObject(std::shared_ptr<ApplicationContext> application)
      : DispatchObject(std::move(application)) {}

  static const std::span<const Member<WorksheetFunctionObject>> kMembers;
  static constexpr const char16_t* kTypeName = u"WorksheetFunction";
  std::u16string TraceName() const { return u"WorksheetFunction"; }

  HRESULT GetApplication(MemberCall& call);
  // The function of the k-th row of the table of functions.
  template <std::size_t k>
  HRESULT CallFunction(MemberCall& call);
};

}  // namespace model
