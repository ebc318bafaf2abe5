/*
 * Builds the class factory through which clients create Application objects.
 * CreateSpreadsheetServer makes one ServerContext, which the factory holds and hands to each
 * ApplicationContext it creates, so the applications share settings, lifetime and trace while each
 * has its own documents and state.
 */
#include "model/spreadsheet_server.h"

#include "application_object.h"
#include "platform/one_interface_object.h"

namespace model {
namespace {

class ApplicationClassFactory final : public platform::OneInterfaceObject<IClassFactory, IID_IClassFactory> {
 public:
  explicit ApplicationClassFactory(std::shared_ptr<ServerContext> server) : server_(std::move(server)) {}

  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    try {
      auto application = std::make_shared<ApplicationContext>();
      application->server = server_;
      application->state.defaultFilePath = server_->settings.workingFolder;
      ComPtr<IDispatch> created = MakeObject<ApplicationObject>(application);
      if (server_->settings.applicationCreated) server_->settings.applicationCreated(created.Get());
      // QueryInterface takes the client's reference; `created` drops its own on the way out.
      return created->QueryInterface(riid, object);
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
  }

  // A lock keeps the server alive as a client's reference does.
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    if (lock)
      server_->lifetime->AddReference();
    else
      server_->lifetime->ReleaseReference();
    return S_OK;
  }

 private:
  std::shared_ptr<ServerContext> server_;
};

}  // namespace

SpreadsheetServer CreateSpreadsheetServer(const ServerSettings& settings) {
  auto server = std::make_shared<ServerContext>();
  server->settings = ResolveSettings(settings);
  if (!server->settings.traceFile.empty()) {
    server->trace = std::make_unique<ConversationTrace>(server->settings.traceFile);
    // A trace that cannot be opened ends the start: the caller gets no factory, only the message.
    if (!server->trace->IsOpen())
      return {{}, nullptr, "cannot write the conversation trace " + server->settings.traceFile.string()};
  }
  // Copied before the move below, which leaves `server` null while the result is still being put
  // together from left to right.
  std::shared_ptr<ServerLifetime> lifetime = server->lifetime;
  return {ComPtr<IClassFactory>::Adopt(new ApplicationClassFactory(std::move(server))), lifetime, {}};
}

}  // namespace model
