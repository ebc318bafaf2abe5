#include "local_server.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include <windows.h>

#include "model/running_instance.h"
#include "platform/com_ptr.h"
#include "server_report.h"

namespace windows {
namespace {

// How long a server started by COM waits for its first client before it
// gives up: the client that started it may have gone.
constexpr auto kFirstClientBound = std::chrono::seconds(30);
// How long clients have after Quit to release what they hold. A client that
// ended without releasing (the system's COM does not always release for a
// process that is gone) would otherwise keep an invisible server for ever.
constexpr auto kQuitGrace = std::chrono::seconds(5);
// How often the bounds are looked at while no call arrives.
constexpr UINT kCheckIntervalMilliseconds = 500;

// When Quit was first seen, and whether the clients have had their time.
class QuitClock {
 public:
  explicit QuitClock(const model::ServerLifetime& lifetime) : lifetime_(lifetime) {}

  // Notes the moment Quit is first seen; true once the grace is over.
  bool GraceOver() {
    if (!lifetime_.QuitCalled()) return false;
    auto now = std::chrono::steady_clock::now();
    if (!seen_) seen_ = now;
    return now - *seen_ >= kQuitGrace;
  }

  // Says so when the server ends with references still held after Quit.
  void ReportAbandoned() const {
    long held = lifetime_.OutsideReferences();
    if (held > 0)
      ReportError("clients still held " + std::to_string(held) +
                  " references when the time after Quit was over; the server ends");
  }

 private:
  const model::ServerLifetime& lifetime_;
  std::optional<std::chrono::steady_clock::time_point> seen_;
};

// Runs the message loop, through which COM delivers calls, until `finished`
// holds. `changed` runs first whenever the server's lifetime changes (Quit,
// or the last outside reference gone); `finished` is checked then and on a
// timer.
void ServeUntil(model::ServerLifetime& lifetime, const std::function<bool()>& finished,
                const std::function<void()>& changed = [] {}) {
  if (finished()) return;
  lifetime.SetListener([&] {
    changed();
    if (finished()) PostQuitMessage(0);
  });
  UINT_PTR timer = SetTimer(nullptr, 0, kCheckIntervalMilliseconds, nullptr);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (message.message == WM_TIMER && message.hwnd == nullptr && finished()) break;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  KillTimer(nullptr, timer);
  lifetime.SetListener(nullptr);
}

// The server, or null after saying why it could not be made.
std::optional<model::SpreadsheetServer> MakeServer(const model::ServerSettings& settings) {
  model::SpreadsheetServer server = model::CreateSpreadsheetServer(settings);
  if (server.classObject) return server;
  ReportError(server.error);
  return std::nullopt;
}

}  // namespace

int ServeEmbedding(model::ServerSettings settings) {
  model::RunningInstance running;
  settings.applicationCreated = [&running](IDispatch* application) { running.Publish(application); };
  std::optional<model::SpreadsheetServer> server = MakeServer(settings);
  if (!server) return 1;
  DWORD cookie = 0;
  if (FAILED(CoRegisterClassObject(model::kApplicationClassId, server->classObject.Get(), CLSCTX_LOCAL_SERVER,
                                   REGCLS_SINGLEUSE, &cookie))) {
    ReportError("cannot offer Excel.Application.8 to other processes");
    return 1;
  }
  model::ServerLifetime& lifetime = *server->lifetime;
  bool served = false;  // a client came: the lifetime changes only once one has
  auto started = std::chrono::steady_clock::now();
  QuitClock quit(lifetime);
  ServeUntil(
      lifetime,
      [&] {
        // Quit can fall between two changes the listener hears of; the
        // running instance goes whenever Quit is seen, or its entry in the
        // table would hold the last reference for ever.
        if (lifetime.QuitCalled()) running.Withdraw();
        if (quit.GraceOver()) return true;
        if (lifetime.OutsideReferences() > 0) return false;
        return served || std::chrono::steady_clock::now() - started > kFirstClientBound;
      },
      [&] {
        served = true;
        if (lifetime.QuitCalled()) running.Withdraw();
      });
  quit.ReportAbandoned();
  running.Withdraw();
  CoRevokeClassObject(cookie);
  return 0;
}

int ServeRunningInstance(const model::ServerSettings& settings) {
  platform::ComPtr<IUnknown> running;
  if (SUCCEEDED(GetActiveObject(model::kApplicationClassId, nullptr, running.Put()))) {
    ReportError("Excel.Application.8 is already running");
    return 1;
  }
  std::optional<model::SpreadsheetServer> server = MakeServer(settings);
  if (!server) return 1;
  void* created = nullptr;
  if (FAILED(server->classObject->CreateInstance(nullptr, IID_IDispatch, &created))) {
    ReportError("cannot create the Application");
    return 1;
  }
  auto application = platform::ComPtr<IDispatch>::Adopt(static_cast<IDispatch*>(created));
  DWORD cookie = 0;
  if (FAILED(RegisterActiveObject(application.Get(), model::kApplicationClassId, ACTIVEOBJECT_STRONG, &cookie))) {
    ReportError("cannot register as the running Excel.Application.8");
    return 1;
  }
  model::ServerLifetime& lifetime = *server->lifetime;
  QuitClock quit(lifetime);
  ServeUntil(lifetime, [&] { return lifetime.QuitCalled(); });
  RevokeActiveObject(cookie, nullptr);
  application.Reset();
  ServeUntil(lifetime, [&] { return lifetime.OutsideReferences() == 0 || quit.GraceOver(); });
  quit.ReportAbandoned();
  return 0;
}

}  // namespace windows
