#include "document_changes.h"

#include <algorithm>

namespace model {
namespace {

// Methods that leave the contents as they were; Saved's own put sets it as told.
constexpr DISPID kLeaveUnchanged[] = {
    dispid::kActivate, dispid::kSelect,   dispid::kPrintPreview, dispid::kPrintOut, dispid::kExportAsFixedFormat,
    dispid::kSave,     dispid::kSaveAs,   dispid::kClose,        dispid::kSaved,    dispid::kCalculate,
    kNewEnum,
};

}  // namespace

bool ChangesDocument(const MemberShape& member) {
  return member.kind != kGet && std::ranges::find(kLeaveUnchanged, member.id) == std::end(kLeaveUnchanged);
}

}  // namespace model
