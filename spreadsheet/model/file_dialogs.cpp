// GetOpenFilename and GetSaveAsFilename. The server runs where nobody looks
// at its screen, so no dialog could ever be answered: both read their
// arguments as the application does and give False, what a cancelled dialog
// gives.
#include "application_object.h"

namespace model {
namespace {

// The longest FileFilter the application takes; a longer one gives the error value #VALUE!.
constexpr std::size_t kMaxFileFilterUnits = 255;

// Each argument the dialog takes, read as its kind; `filter` is the FileFilter's position.
HRESULT AnswerCancelled(MemberCall& call, std::initializer_list<VARTYPE> kinds, unsigned filter) {
  unsigned k = 0;
  for (VARTYPE kind : kinds) {
    if (call.Given(k)) {
      HRESULT hr = S_OK;
      if (kind == VT_BSTR) {
        std::u16string text;
        hr = call.ReadText(k, text);
        if (SUCCEEDED(hr) && k == filter && text.size() > kMaxFileFilterUnits)
          return call.ReturnCell(xls::CellError::kValue);
      } else if (kind == VT_I4) {
        int32_t number = 0;
        hr = call.ReadInteger(k, number);
      } else {
        bool flag = false;
        hr = call.ReadBoolean(k, flag);
      }
      if (FAILED(hr)) return hr;
    }
    ++k;
  }
  return call.ReturnBoolean(false);
}

}  // namespace

// FileFilter, FilterIndex, Title, ButtonText, MultiSelect.
HRESULT ApplicationObject::GetOpenFilename(MemberCall& call) {
  return AnswerCancelled(call, {VT_BSTR, VT_I4, VT_BSTR, VT_BSTR, VT_BOOL}, 0);
}

// InitialFilename, FileFilter, FilterIndex, Title, ButtonText.
HRESULT ApplicationObject::GetSaveAsFilename(MemberCall& call) {
  return AnswerCancelled(call, {VT_BSTR, VT_BSTR, VT_I4, VT_BSTR, VT_BSTR}, 1);
}

}  // namespace model
