// What one connection has learnt of the types of the objects it received:
// each type's information and the answers GetIDsOfNames gave, so that each
// is asked across once a type, not once an object.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/com_ptr.h"
#include "platform.h"

namespace remote {

class TypeCatalog {
 public:
  // Types kept at most, and name answers a type: a peer that makes up
  // numbers fills them, and costs only calls.
  static constexpr std::size_t kMaxTypes = 1024;
  static constexpr std::size_t kMaxNameAnswers = 1024;

  // The type information received for a type; null when none was (type 0
  // never has any).
  ITypeInfo* Info(std::uint64_t type) const;
  void KeepInfo(std::uint64_t type, ITypeInfo* info);

  // What GetIDsOfNames answered with S_OK for these names (NamesKey);
  // null when not asked yet.
  const std::vector<DISPID>* Answered(std::uint64_t type, const std::u16string& names) const;
  void KeepAnswer(std::uint64_t type, std::u16string names, std::vector<DISPID> dispids);

  // The names of one GetIDsOfNames, exactly as spelt, with its locale.
  static std::u16string NamesKey(LPOLESTR* names, UINT count, LCID lcid);

 private:
  struct Type {
    platform::ComPtr<ITypeInfo> info;
    std::map<std::u16string, std::vector<DISPID>> answers;
  };
  // The entry of a type, made on first use; null for type 0 or when full.
  Type* Entry(std::uint64_t type);

  std::map<std::uint64_t, Type> types_;
};

}  // namespace remote
