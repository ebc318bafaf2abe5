// Reaching objects of other processes through the running object table:
// attaching to a running instance, and activating a local server.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "dispatch_proxy.h"
#include "remote/cross_process.h"
#include "remote_seams.h"
#include "running_table.h"
#include "server_readiness.h"
#include "variant_wire.h"

extern char** environ;

namespace remote {

namespace {

// The connection to the process an entry names. An entry whose process is
// gone, or no longer listens, counts as not running and is removed; a
// process that is gone loses its socket too.
Connection* ConnectToEntry(Apartment& apartment, EntryKind kind, REFCLSID clsid) {
  RemoveLitter();
  auto entry = ReadEntry(kind, clsid);
  if (!entry) return nullptr;
  bool alive = ProcessRunsSince(entry->pid, entry->written);
  if (!alive) RemoveSocketOf(entry->pid);
  Connection* connection = alive ? apartment.Connect(entry->socketPath) : nullptr;
  if (connection == nullptr) RemoveEntry(kind, clsid, entry->pid);
  return connection;
}

// The server's standard streams are /dev/null, as a local server on Windows
// has no console: it must not write into the caller's output, nor keep a
// pipe open that a reader of the caller's output waits on, should it hang.
// It gets the server's end of `ready` besides.
pid_t Start(const std::string& executable, ReadinessSignal& ready) {
  std::string embedding = "-Embedding";
  char* argv[] = {const_cast<char*>(executable.c_str()), embedding.data(), nullptr};
  std::vector<std::string> environment = EnvironmentWithReadiness(environ);
  std::vector<char*> envp;
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // First, before the streams could take the descriptor it comes from.
  posix_spawn_file_actions_adddup2(&actions, ready.ServerEnd(), kReadinessDescriptor);
  for (int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
    posix_spawn_file_actions_addopen(&actions, stream, "/dev/null", stream == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
  pid_t pid = 0;
  int failed = posix_spawn(&pid, executable.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ready.Handed();
  return failed == 0 ? pid : 0;
}

// Starts the server and waits, within the activation bound, until it says
// it is ready: it listens and has published the class, so a connection
// finds the class; and connecting to this one process's socket, not to the
// table entry, keeps two clients that start servers at once from taking
// each other's. A server that ends before, or misses the bound, has failed;
// one that is still there is stopped.
Connection* StartServer(Apartment& apartment, const std::string& executable) {
  auto folder = TableFolder();
  if (!folder) return nullptr;
  ReadinessSignal ready;
  if (!ready.Usable()) return nullptr;
  pid_t pid = Start(executable, ready);
  if (pid == 0) return nullptr;
  if (ready.WaitReady(kActivationBound))
    if (Connection* connection = apartment.Connect(SocketPathOf(*folder, pid))) return connection;
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return nullptr;
}

bool CrossesAsProxy(REFIID iid) { return iid == IID_IUnknown || iid == IID_IDispatch; }

}  // namespace

}  // namespace remote

namespace platform {

using remote::Apartment;
using remote::Connection;
using remote::DispatchProxy;
using remote::EntryKind;

HRESULT LookupRunningObject(REFCLSID clsid, IUnknown** object) {
  *object = nullptr;
  Apartment& apartment = Apartment::Current();
  Connection* connection = remote::ConnectToEntry(apartment, EntryKind::activeObject, clsid);
  if (connection == nullptr) return MK_E_UNAVAILABLE;
  auto request = connection->server.getActiveObjectRequest();
  remote::GuidToWire(clsid, request.initClsid());
  return apartment.Await(*connection->link, request.send(), [&](auto& response) {
    HRESULT hr = response.getHresult();
    if (SUCCEEDED(hr)) {
      DispatchProxy* proxy = remote::ProxyFromWire(response.getObject(), *connection->link, false);
      *object = proxy != nullptr ? proxy->Unknown() : nullptr;
    }
    return SUCCEEDED(hr) && *object == nullptr ? E_UNEXPECTED : hr;
  });
}

HRESULT CreateLocalServerInstance(const ClassEntry& entry, REFIID riid, void** ppv) {
  *ppv = nullptr;
  if (!remote::CrossesAsProxy(riid)) return E_NOINTERFACE;
  Apartment& apartment = Apartment::Current();
  auto createOn = [&](Connection& connection) {
    auto request = connection.server.createInstanceRequest();
    remote::GuidToWire(entry.clsid, request.initClsid());
    remote::GuidToWire(riid, request.initIid());
    return apartment.Await(*connection.link, request.send(), [&](auto& response) {
      HRESULT hr = response.getHresult();
      if (SUCCEEDED(hr)) {
        DispatchProxy* proxy = remote::ProxyFromWire(response.getObject(), *connection.link, riid == IID_IDispatch);
        *ppv = static_cast<IDispatch*>(proxy);
      }
      return SUCCEEDED(hr) && *ppv == nullptr ? E_UNEXPECTED : hr;
    });
  };
  if (Connection* running = remote::ConnectToEntry(apartment, EntryKind::classObject, entry.clsid)) {
    HRESULT hr = createOn(*running);
    // A server whose last client has just gone ends without serving a
    // request that came too late; a server of this caller's own serves it.
    if (hr != RPC_E_DISCONNECTED) return hr;
  }
  Connection* started = remote::StartServer(apartment, entry.path);
  if (started == nullptr) return CO_E_SERVER_EXEC_FAILURE;
  return createOn(*started);
}

}  // namespace platform
