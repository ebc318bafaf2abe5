/*
 * Wraps one COM class registration in a move-only value, so that the registration ends with the
 * object holding it. RegisterSpreadsheetServer builds the server and fills the value; result_
 * alone decides whether there is something to revoke, which is why a move resets it in the source.
 */
#include "inproc/inproc_registration.h"

#include <utility>

#include "model/spreadsheet_server.h"

#if defined(XLFILL_HAVE_PRINT_PREVIEW)
#include "preview/pdf_export.h"
#include "preview/server_preview.h"
#endif

namespace inproc {
namespace {

// The cairo pages and PDF files, where the preview is built.
model::ServerSettings WithRenderer(model::ServerSettings settings) {
#if defined(XLFILL_HAVE_PRINT_PREVIEW)
  // A renderer the caller has set stays; only an empty one is filled in.
  if (!settings.previewRenderer) settings.previewRenderer = preview::RenderServerPreview;
  if (!settings.pdfRenderer) settings.pdfRenderer = preview::ExportPdf;
#endif
  return settings;
}

}  // namespace

// The source falls back to E_FAIL, so its destructor revokes nothing and the cookie has one owner.
InprocRegistration::InprocRegistration(InprocRegistration&& other) noexcept
    : result_(std::exchange(other.result_, E_FAIL)),
      error_(std::move(other.error_)),
      cookie_(std::exchange(other.cookie_, 0)),
      lifetime_(std::move(other.lifetime_)) {}

InprocRegistration& InprocRegistration::operator=(InprocRegistration&& other) noexcept {
  if (this != &other) {
    // This object's own registration goes first: once its cookie is overwritten it could no longer
    // be revoked.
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
  // Makes a second Revoke do nothing.
  result_ = E_FAIL;
}

InprocRegistration RegisterSpreadsheetServer(const model::ServerSettings& settings) {
  InprocRegistration registration;
  model::SpreadsheetServer server = model::CreateSpreadsheetServer(WithRenderer(settings));
  if (!server.classObject) {
    registration.error_ = server.error;
    return registration;
  }
  HRESULT hr = CoRegisterClassObject(model::kApplicationClassId, server.classObject.Get(), CLSCTX_INPROC_SERVER,
                                     REGCLS_MULTIPLEUSE, &registration.cookie_);
  // Set on failure too, so that Result() gives COM's own code.
  registration.result_ = hr;
  if (FAILED(hr)) {
    registration.error_ = "CoRegisterClassObject failed";
    return registration;
  }
  registration.lifetime_ = server.lifetime;
  return registration;
}

}  // namespace inproc
