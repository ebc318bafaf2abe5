#include "model/spreadsheet_server.h"

#include "application_object.h"

namespace model {
namespace {

// Windows declares its interfaces without a destructor; an object ends in its
// own Release, never through an interface pointer.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class ApplicationClassFactory final : public IClassFactory {
#pragma GCC diagnostic pop
 public:
  explicit ApplicationClassFactory(std::shared_ptr<ServerContext> server) : server_(std::move(server)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
      AddRef();
      *object = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }

  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }

  ULONG STDMETHODCALLTYPE Release() override {
    ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    try {
      auto application = std::make_shared<ApplicationContext>();
      application->server = server_;
      ComPtr<IDispatch> created = MakeObject<ApplicationObject>(application);
      if (server_->settings.applicationCreated) server_->settings.applicationCreated(created.Get());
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
  ULONG references_ = 1;
};

}  // namespace

SpreadsheetServer CreateSpreadsheetServer(const ServerSettings& settings) {
  auto server = std::make_shared<ServerContext>();
  server->settings = ResolveSettings(settings);
  if (!server->settings.traceFile.empty()) {
    server->trace = std::make_unique<ConversationTrace>(server->settings.traceFile);
    if (!server->trace->IsOpen())
      return {{}, nullptr, "cannot write the conversation trace " + server->settings.traceFile.string()};
  }
  std::shared_ptr<ServerLifetime> lifetime = server->lifetime;
  return {ComPtr<IClassFactory>::Adopt(new ApplicationClassFactory(std::move(server))), lifetime, {}};
}

}  // namespace model
