/*
 * Splits a path text into steps and runs them on an automation object through IDispatch. RunCall
 * walks all steps but the last, each one giving the object the next is asked of, then calls or
 * puts the last. Every step goes through Invoke, which looks up the names, has Arguments lay out
 * the values and turns a failing HRESULT into a CallFailure. A malformed path is a
 * std::invalid_argument instead, raised before any object is touched.
 */
#include "call/call_path.h"

#include <cstdio>
#include <stdexcept>

#include "call/json_variant.h"
#include "call/utf.h"
#include "platform/com_ptr.h"

namespace call {
namespace {

bool NameUnit(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The end of the parenthesised arguments opening at `open`, JSON strings skipped.
std::size_t ClosingParenthesis(const std::string& path, std::size_t open) {
  // Round and square brackets share one depth. In Cells(2,")") with `open` at 5, the ')' at 9 lies
  // inside a string and is passed over, so the result is 11.
  int depth = 0;
  bool inString = false;
  for (std::size_t i = open; i < path.size(); ++i) {
    char c = path[i];
    if (inString) {
      // Skips the escaped character, so that \" does not end the string.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '(' || c == '[') {
      ++depth;
    } else if (c == ')' || c == ']') {
      if (--depth == 0) return i;
    }
  }
  throw std::invalid_argument("unclosed '(' in \"" + path + "\"");
}

// Owns the VARIANTs of one Invoke, in the order IDispatch expects: the value put, the named
// arguments, then the positional ones backwards. Putting v with a named argument n and positions
// 2, 3 gives v, n, 3, 2. It cannot be copied, since two owners would clear the same texts.
class Arguments {
 public:
  Arguments(const nlohmann::json& positional, const nlohmann::json& named, const std::optional<nlohmann::json>& put) {
    std::size_t count = positional.size() + named.size() + (put ? 1 : 0);
    values_.resize(count);
    for (VARIANT& value : values_) VariantInit(&value);
    std::size_t next = 0;
    if (put) Convert(*put, next++, "the value put");
    for (const auto& [name, value] : named.items()) Convert(value, next++, name);
    // Counts down without the unsigned index passing below zero; an empty list runs no turn.
    // Messages number the arguments from 1, as the caller wrote them.
    for (std::size_t i = positional.size(); i-- > 0;) Convert(positional[i], next++, "argument " + std::to_string(i + 1));
  }
  Arguments(const Arguments&) = delete;
  Arguments& operator=(const Arguments&) = delete;
  ~Arguments() {
    for (VARIANT& value : values_) VariantClear(&value);
  }
  VARIANT* data() { return values_.data(); }
  UINT size() const { return static_cast<UINT>(values_.size()); }

 private:
  void Convert(const nlohmann::json& value, std::size_t at, const std::string& what) {
    if (!ToVariant(value, values_[at])) throw CallFailure{what + ": only null, booleans, numbers and texts are values"};
  }
  std::vector<VARIANT> values_;
};

std::string HresultText(HRESULT hr) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
  return text;
}

// A null BSTR stands for an empty text. The length comes from SysStringLen, as a BSTR may hold
// zero characters within it.
std::string Text(BSTR text) {
  return text == nullptr ? std::string() : Utf8(std::u16string_view(reinterpret_cast<const char16_t*>(text), SysStringLen(text)));
}

// One Invoke; the result in `result`, or a CallFailure naming the member.
void Invoke(IDispatch* object, const std::string& name, WORD flags, const nlohmann::json& positional,
            const nlohmann::json& named, const std::optional<nlohmann::json>& put, VARIANT& result) {
  // The member's name comes first, then its argument names, as GetIDsOfNames requires; ids come
  // back in the same order.
  std::vector<std::u16string> names{Utf16(name)};
  for (const auto& item : named.items()) names.push_back(Utf16(item.key()));
  std::vector<LPOLESTR> pointers;
  // Taken only once `names` is complete: growing the vector could move the strings and leave these
  // pointers dangling.
  for (std::u16string& text : names) pointers.push_back(reinterpret_cast<LPOLESTR>(text.data()));
  std::vector<DISPID> ids(names.size(), DISPID_UNKNOWN);
  HRESULT hr = object->GetIDsOfNames(IID_NULL, pointers.data(), static_cast<UINT>(pointers.size()), LOCALE_USER_DEFAULT, ids.data());
  if (FAILED(hr)) throw CallFailure{name + ": unknown name (" + HresultText(hr) + ")"};
  // The value put is named DISPID_PROPERTYPUT and comes first, then the named arguments.
  std::vector<DISPID> namedIds;
  if (put) namedIds.push_back(DISPID_PROPERTYPUT);
  // Follows the same order as Arguments, so each id matches the value at its index. The member's
  // own id, ids[0], is left out.
  namedIds.insert(namedIds.end(), ids.begin() + 1, ids.end());
  Arguments arguments(positional, named, put);
  DISPPARAMS params{arguments.data(), namedIds.data(), arguments.size(), static_cast<UINT>(namedIds.size())};
  EXCEPINFO info{};
  UINT argError = 0;
  hr = object->Invoke(ids[0], IID_NULL, LOCALE_USER_DEFAULT, flags, &params, &result, &info, &argError);
  if (SUCCEEDED(hr)) return;
  std::string message = name + ": " + HresultText(hr);
  if (hr == DISP_E_EXCEPTION) {
    // A server may put off filling in the texts until asked, so this must run before they are
    // read. The caller then owns the three strings and frees them.
    if (info.pfnDeferredFillIn != nullptr) info.pfnDeferredFillIn(&info);
    message += " " + Text(info.bstrSource) + ": " + Text(info.bstrDescription);
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrHelpFile);
  }
  throw CallFailure{message};
}

}  // namespace

// An empty path or a trailing '.' fails the name check, so a returned list has at least one step.
// In Worksheets(1).Name the '(' is at 10 and its end at 12, so the scan resumes at the '.' at 13.
std::vector<PathStep> ParsePath(const std::string& path) {
  std::vector<PathStep> steps;
  std::size_t i = 0;
  while (true) {
    std::size_t start = i;
    while (i < path.size() && NameUnit(path[i])) ++i;
    if (i == start) throw std::invalid_argument("a member name is missing at " + std::to_string(start + 1) + " of \"" + path + "\"");
    PathStep step;
    step.name = path.substr(start, i - start);
    if (i < path.size() && path[i] == '(') {
      std::size_t close = ClosingParenthesis(path, i);
      // The added brackets make the list one JSON array: 2,3 is read as [2,3], and empty
      // parentheses give no arguments.
      nlohmann::json arguments = nlohmann::json::parse("[" + path.substr(i + 1, close - i - 1) + "]", nullptr, false);
      if (arguments.is_discarded()) throw std::invalid_argument("the arguments of " + step.name + " are not JSON values");
      step.arguments = arguments;
      i = close + 1;
    }
    steps.push_back(std::move(step));
    if (i == path.size()) return steps;
    if (path[i] != '.') throw std::invalid_argument("'.' expected at " + std::to_string(i + 1) + " of \"" + path + "\"");
    ++i;
  }
}

// Needs at least one step in `call`. Named arguments and the value put go to the last step only.
nlohmann::json RunCall(IDispatch* root, const Call& call) {
  auto object = platform::ComPtr<IDispatch>::Share(root);
  for (std::size_t k = 0; k + 1 < call.steps.size(); ++k) {
    const PathStep& step = call.steps[k];
    VARIANT next;
    VariantInit(&next);
    // Both flags are passed because the path does not tell whether a member is a method or a
    // property.
    Invoke(object.Get(), step.name, DISPATCH_METHOD | DISPATCH_PROPERTYGET, step.arguments, nlohmann::json::object(), {}, next);
    if (next.vt != VT_DISPATCH || next.pdispVal == nullptr) {
      VariantClear(&next);
      throw CallFailure{step.name + ": gives no object to go on from"};
    }
    // `next` is not cleared here, as its reference passes to `object`.
    object = platform::ComPtr<IDispatch>::Adopt(next.pdispVal);
  }
  const PathStep& last = call.steps.back();
  VARIANT result;
  VariantInit(&result);
  WORD flags = call.put ? DISPATCH_PROPERTYPUT : DISPATCH_METHOD | DISPATCH_PROPERTYGET;
  Invoke(object.Get(), last.name, flags, last.arguments, call.named, call.put, result);
  // Converted before the clear, which frees what the VARIANT holds.
  nlohmann::json json = ToJson(result);
  VariantClear(&result);
  return json;
}

}  // namespace call
