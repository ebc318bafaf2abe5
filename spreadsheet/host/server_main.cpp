// spreadsheet_server: the spreadsheet application in a process of its own.
#include <unistd.h>

#include <chrono>
#include <exception>
#include <iostream>
#include <system_error>
#include <thread>
#include <vector>

#include "abandoned_saves.h"
#include "model/running_instance.h"
#include "platform/com_ptr.h"
#include "model/spreadsheet_server.h"
#include "platform.h"
#include "preview/pdf_export.h"
#include "preview/server_preview.h"
#include "remote/cross_process.h"
#include "server_options.h"

namespace host {
namespace {

// How long a server started for automation waits for its first client
// before it gives up: the client that started it may have gone.
constexpr auto kFirstClientBound = std::chrono::seconds(30);

// Started by COM: the class is offered until the clients it served hold no
// reference any more (or, should none ever come, until the first-client
// bound has passed). Single use: every client that creates an instance
// gets a process, and a working folder, of its own, so that two programs
// started at once never save into each other's folders. The first
// Application made (`created`) is the running instance until Quit, so that
// other processes attach to it with GetActiveObject.
int ServeActivation(const model::SpreadsheetServer& server, platform::ComPtr<IDispatch>& created) {
  DWORD cookie = 0;
  HRESULT hr = CoRegisterClassObject(model::kApplicationClassId, server.classObject.Get(), CLSCTX_LOCAL_SERVER,
                                     REGCLS_SINGLEUSE, &cookie);
  if (FAILED(hr)) {
    std::cerr << "spreadsheet_server: cannot offer Excel.Application.8 to other processes\n";
    return 1;
  }
  model::ServerLifetime& lifetime = *server.lifetime;
  model::RunningInstance running;
  bool served = false;
  lifetime.SetListener([&] { served = true; });
  auto started = std::chrono::steady_clock::now();
  remote::ServeUntil([&] {
    if (created) {
      served = true;  // a client came; the table's reference keeps the count from reaching 0
      running.Publish(created.Get());
      created.Reset();
    }
    if (lifetime.QuitCalled()) running.Withdraw();
    // The table's own reference is no client's.
    if (lifetime.OutsideReferences() > (running.Registered() ? 1 : 0)) return false;
    return served || lifetime.QuitCalled() || std::chrono::steady_clock::now() - started > kFirstClientBound;
  });
  remote::ServedObjectsLock lock;
  running.Withdraw();
  CoRevokeClassObject(cookie);
  return 0;
}

// Started by a user: its own Application is the running instance until a
// client calls Quit; then it ends once no client holds a reference. A
// second one would hide the first from the clients that look for it.
int ServeAsRunningInstance(const model::SpreadsheetServer& server) {
  platform::ComPtr<IUnknown> running;
  if (SUCCEEDED(GetActiveObject(model::kApplicationClassId, nullptr, running.Put()))) {
    std::cerr << "spreadsheet_server: Excel.Application.8 is already running\n";
    return 1;
  }
  void* created = nullptr;
  if (FAILED(server.classObject->CreateInstance(nullptr, IID_IDispatch, &created))) {
    std::cerr << "spreadsheet_server: cannot create the Application\n";
    return 1;
  }
  auto application = platform::ComPtr<IDispatch>::Adopt(static_cast<IDispatch*>(created));
  DWORD cookie = 0;
  if (FAILED(RegisterActiveObject(application.Get(), model::kApplicationClassId, ACTIVEOBJECT_STRONG, &cookie))) {
    std::cerr << "spreadsheet_server: cannot register as the running Excel.Application.8\n";
    return 1;
  }
  model::ServerLifetime& lifetime = *server.lifetime;
  remote::ServeUntil([&] { return lifetime.QuitCalled(); });
  {
    remote::ServedObjectsLock lock;
    RevokeActiveObject(cookie, nullptr);
    application.Reset();
  }
  remote::ServeUntil([&] { return lifetime.OutsideReferences() == 0; });
  return 0;
}

// The pages are drawn from copies of the sheet and the name, so that the
// calls of other clients run meanwhile, even on the same workbook.
std::string DrawWhileOthersAreServed(const std::filesystem::path& folder, const std::u16string& workbookName,
                                     const xls::SheetData& sheet, int from, int to) {
  std::u16string name = workbookName;
  xls::SheetData pages = sheet;
  remote::OthersServedMeanwhile meanwhile;
  return preview::RenderServerPreview(folder, name, pages, from, to);
}

// The same for an export: the pages are drawn from copies of the sheets.
std::string ExportWhileOthersAreServed(const std::filesystem::path& file, std::u16string_view workbookName,
                                       const xls::WorkbookView& contents, int from, int to, bool withProperties) {
  std::filesystem::path target = file;
  std::u16string name(workbookName);
  std::vector<xls::SheetData> sheets;
  sheets.reserve(contents.sheets.size());
  for (const xls::SheetData* sheet : contents.sheets) sheets.push_back(*sheet);
  xls::WorkbookView copy{{}, contents.properties};
  for (const xls::SheetData& sheet : sheets) copy.sheets.push_back(&sheet);
  remote::OthersServedMeanwhile meanwhile;
  return preview::ExportPdf(target, name, copy, from, to, withProperties);
}

int Run(const ServerOptions& options) {
  // Nothing can be offered where other users could intercept it; the
  // reason is worth more than the failure of the registration after it.
  std::string problem;
  std::string table = remote::RunningObjectTableFolder(problem);
  if (options.tableFolder) {
    if (table.empty()) std::cerr << "spreadsheet_server: " << problem << "\n";
    else std::cout << table << "\n";
    return table.empty() ? 1 : 0;
  }
  if (table.empty()) {
    std::cerr << "spreadsheet_server: " << problem << "\n";
    return 1;
  }
  if (options.exitAfterCalls || options.hangAfterCalls) {
    bool hang = options.hangAfterCalls.has_value();
    remote::ObserveServedCalls([hang, left = hang ? *options.hangAfterCalls : *options.exitAfterCalls]() mutable {
      if (left-- != 0) return;
      if (!hang) _exit(3);
      for (;;) pause();
    });
  }
  model::ServerSettings settings = options.settings;
  settings.previewRenderer = DrawWhileOthersAreServed;
  settings.pdfRenderer = ExportWhileOthersAreServed;
  // A workbook saved over its socket or an entry would cut the server off.
  settings.reservedFolder = table;
  settings.currentClient = remote::ServedClient;
  // What saves of servers killed meanwhile left in these folders goes.
  model::ServerSettings resolved = model::ResolveSettings(settings);
  for (const auto& folder : {resolved.workingFolder, resolved.previewFolder}) RemoveAbandonedSaves(folder);
  // Fonts are read and drawn once while the first calls arrive, not when the
  // preview is asked for; a server that cannot start the thread does it then.
  std::jthread preparing;
  try {
    preparing = std::jthread(preview::PrepareServerPreview);
  } catch (const std::system_error&) {
  }
  // The Application is made on the thread that serves its client, while the
  // table is this thread's: it is published here, between calls.
  platform::ComPtr<IDispatch> created;
  if (options.embedding)
    settings.applicationCreated = [&created](IDispatch* application) {
      if (!created) created = platform::ComPtr<IDispatch>::Share(application);
    };
  model::SpreadsheetServer server = model::CreateSpreadsheetServer(settings);
  if (!server.classObject) {
    std::cerr << "spreadsheet_server: " << server.error << "\n";
    return 1;
  }
  return options.embedding ? ServeActivation(server, created) : ServeAsRunningInstance(server);
}

}  // namespace
}  // namespace host

int main(int argc, char** argv) try {
  std::string error;
  auto options = host::ParseServerOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::cerr << "spreadsheet_server: " << error << "\n\n" << host::kServerUsage;
    return 2;
  }
  if (options->help) {
    std::cout << host::kServerUsage;
    return 0;
  }
  CoInitialize(nullptr);
  int status = host::Run(*options);
  CoUninitialize();
  return status;
} catch (const std::exception& failure) {
  // Such as the current folder deleted under the server: a message and a
  // failure status, never an abort.
  std::cerr << "spreadsheet_server: " << failure.what() << "\n";
  return 1;
} catch (...) {
  std::cerr << "spreadsheet_server: an unexpected failure\n";
  return 1;
}
