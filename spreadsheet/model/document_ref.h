// How an automation object refers to its workbook or sheet: weakly, so that
// closing the workbook ends the document while clients still hold views of
// it. The last name seen stays for the trace of calls on a closed document.
#pragma once

#include <memory>
#include <string>

#include "documents.h"

namespace model {

inline const std::u16string& NameOf(const Workbook& workbook) { return workbook.Name(); }
inline const std::u16string& NameOf(const Sheet& sheet) { return sheet.data.name; }

template <class Document>
class DocumentRef {
 public:
  explicit DocumentRef(const std::shared_ptr<Document>& document)
      : document_(document), lastName_(NameOf(*document)) {}

  // Null once the document is closed.
  std::shared_ptr<Document> Lock() const { return document_.lock(); }

  const std::u16string& Name() const {
    if (auto document = document_.lock()) lastName_ = NameOf(*document);
    return lastName_;
  }

 private:
  std::weak_ptr<Document> document_;
  mutable std::u16string lastName_;
};

// The workbook of a sheet; null once either is gone.
inline std::shared_ptr<Workbook> WorkbookOf(const DocumentRef<Sheet>& sheet) {
  auto locked = sheet.Lock();
  return locked ? locked->workbook.lock() : nullptr;
}

// What a call on a closed document raises.
inline constexpr std::u16string_view kClosedDocument = u"The workbook has been closed.";
// What a call on a sheet raises once it is deleted or its workbook closed.
inline constexpr std::u16string_view kGoneSheet = u"The sheet has been deleted, or its workbook closed.";

}  // namespace model
