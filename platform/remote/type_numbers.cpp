#include "type_numbers.h"

#include <map>
#include <mutex>
#include <random>

#include "platform/com_ptr.h"

namespace remote {

namespace {

// Objects that give a new ITypeInfo each time would fill the table; past
// this they cross untyped, which costs calls but changes no answer.
constexpr std::uint64_t kMaxTypes = 1024;

class TypeNumbers {
 public:
  TypeNumbers() : processPart_(static_cast<std::uint64_t>(std::random_device{}()) << 32) {}

  std::uint64_t Number(platform::ComPtr<ITypeInfo> info) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = numbers_.find(info.Get());
    if (found != numbers_.end()) return found->second;
    if (numbers_.size() == kMaxTypes) return 0;
    std::uint64_t number = processPart_ | (numbers_.size() + 1);
    // The reference kept keeps the pointer from standing for another type later.
    numbers_.emplace(info.Detach(), number);
    return number;
  }

 private:
  const std::uint64_t processPart_;
  std::mutex mutex_;
  std::map<ITypeInfo*, std::uint64_t> numbers_;
};

}  // namespace

std::uint64_t TypeNumberOf(IDispatch* object) {
  // Never destroyed: the type information it holds may outlive everything else.
  static auto* numbers = new TypeNumbers;
  ITypeInfo* given = nullptr;
  if (FAILED(object->GetTypeInfo(0, LOCALE_USER_DEFAULT, &given)) || given == nullptr) return 0;
  return numbers->Number(platform::ComPtr<ITypeInfo>::Adopt(given));
}

}  // namespace remote
