#include "inproc_registration.h"

#include <utility>

#include "spreadsheet_server.h"

#if defined(XLFILL_HAVE_PRINT_PREVIEW)
#include "print_preview.h"
#endif

namespace spreadsheet {
namespace {

#if defined(XLFILL_HAVE_PRINT_PREVIEW)
// An empty sheet has nothing to show, which is no failure of the call.
std::string RenderPages(const std::filesystem::path& folder, const std::u16string& workbookName,
                        const xls::SheetData& sheet) {
  preview::PreviewResult result = preview::PrintPreviewSheet(workbookName, sheet, folder);
  if (result.ok() || result.error == preview::PreviewError::kNothingToPrint) return {};
  return result.message;
}
#endif

ServerSettings WithRenderer(ServerSettings settings) {
#if defined(XLFILL_HAVE_PRINT_PREVIEW)
  if (!settings.previewRenderer) settings.previewRenderer = RenderPages;
#endif
  return settings;
}

}  // namespace

InprocRegistration::InprocRegistration(InprocRegistration&& other) noexcept
    : result_(std::exchange(other.result_, E_FAIL)),
      error_(std::move(other.error_)),
      cookie_(std::exchange(other.cookie_, 0)),
      lifetime_(std::move(other.lifetime_)) {}

InprocRegistration& InprocRegistration::operator=(InprocRegistration&& other) noexcept {
  if (this != &other) {
    Revoke();
    result_ = std::exchange(other.result_, E_FAIL);
    error_ = std::move(other.error_);
    cookie_ = std::exchange(other.cookie_, 0);
    lifetime_ = std::move(other.lifetime_);
  }
  return *this;
}

InprocRegistration::~InprocRegistration() { Revoke(); }

void InprocRegistration::Revoke() {
  if (SUCCEEDED(result_)) CoRevokeClassObject(cookie_);
  result_ = E_FAIL;
}

InprocRegistration RegisterSpreadsheetServer(const ServerSettings& settings) {
  InprocRegistration registration;
  SpreadsheetServer server = CreateSpreadsheetServer(WithRenderer(settings));
  if (!server.classObject) {
    registration.error_ = server.error;
    return registration;
  }
  HRESULT hr = CoRegisterClassObject(kApplicationClassId, server.classObject.Get(), CLSCTX_INPROC_SERVER,
                                     REGCLS_MULTIPLEUSE, &registration.cookie_);
  registration.result_ = hr;
  if (FAILED(hr)) {
    registration.error_ = "CoRegisterClassObject failed";
    return registration;
  }
  registration.lifetime_ = server.lifetime;
  return registration;
}

}  // namespace spreadsheet
