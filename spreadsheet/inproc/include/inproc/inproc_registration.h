// The spreadsheet server inside the caller's process: its class object
// registered with CoRegisterClassObject, so that CoCreateInstance of
// "Excel.Application.8" (the class registry naming the class without a path)
// reaches it. The registration is revoked when the object goes.
#pragma once

#include <memory>
#include <string>

#include "model/server_lifetime.h"
#include "model/server_settings.h"
#include "platform.h"

namespace inproc {

class InprocRegistration {
 public:
  InprocRegistration() = default;
  InprocRegistration(InprocRegistration&& other) noexcept;
  InprocRegistration& operator=(InprocRegistration&& other) noexcept;
  ~InprocRegistration();

  // S_OK when registered; otherwise why not.
  HRESULT Result() const { return result_; }
  const std::string& Error() const { return error_; }
  // Null when not registered.
  const std::shared_ptr<model::ServerLifetime>& Lifetime() const { return lifetime_; }

 private:
  friend InprocRegistration RegisterSpreadsheetServer(const model::ServerSettings& settings);
  void Revoke();

  HRESULT result_ = E_FAIL;
  std::string error_;
  DWORD cookie_ = 0;
  std::shared_ptr<model::ServerLifetime> lifetime_;
};

// Call after CoInitialize on the thread that will use the server. Where the
// print preview is built and the settings name no renderer, PrintPreview
// renders its pages with it.
InprocRegistration RegisterSpreadsheetServer(const model::ServerSettings& settings);

}  // namespace inproc
