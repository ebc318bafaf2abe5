/*
 * Remembers, by type number, the type information and name lookups already received, within fixed
 * limits. Reads never add an entry; the Keep functions add one through Entry and quietly keep
 * nothing when it gives null.
 */
#include "type_catalog.h"

namespace remote {

TypeCatalog::Type* TypeCatalog::Entry(std::uint64_t type) {
  if (type == 0) return nullptr;
  auto found = types_.find(type);
  if (found != types_.end()) return &found->second;
  // A full table still finds the types it has; only new ones are refused.
  if (types_.size() == kMaxTypes) return nullptr;
  return &types_[type];
}

ITypeInfo* TypeCatalog::Info(std::uint64_t type) const {
  auto found = types_.find(type);
  return found == types_.end() ? nullptr : found->second.info.Get();
}

void TypeCatalog::KeepInfo(std::uint64_t type, ITypeInfo* info) {
  if (Type* entry = Entry(type)) entry->info = platform::ComPtr<ITypeInfo>::Share(info);
}

const std::vector<DISPID>* TypeCatalog::Answered(std::uint64_t type, const std::u16string& names) const {
  auto found = types_.find(type);
  if (found == types_.end()) return nullptr;
  auto answer = found->second.answers.find(names);
  return answer == found->second.answers.end() ? nullptr : &answer->second;
}

void TypeCatalog::KeepAnswer(std::uint64_t type, std::u16string names, std::vector<DISPID> dispids) {
  Type* entry = Entry(type);
  // emplace leaves an answer already kept for the same names unchanged.
  if (entry != nullptr && entry->answers.size() < kMaxNameAnswers)
    entry->answers.emplace(std::move(names), std::move(dispids));
}

// The locale's two halves, then each name after a zero unit, which no name holds.
std::u16string TypeCatalog::NamesKey(LPOLESTR* names, UINT count, LCID lcid) {
  // Locale 0x0409 with "A" and "B" gives 0x0409, 0, 0, A, 0, B. The zeros keep these two names
  // apart from the single name "AB".
  std::u16string key{static_cast<char16_t>(lcid & 0xFFFF), static_cast<char16_t>(lcid >> 16)};
  for (UINT i = 0; i < count; ++i) {
    key.push_back(u'\0');
    for (const OLECHAR* unit = names[i]; *unit != 0; ++unit) key.push_back(static_cast<char16_t>(*unit));
  }
  return key;
}

}  // namespace remote
