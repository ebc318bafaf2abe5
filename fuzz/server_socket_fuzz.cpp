// Arbitrary bytes on the spreadsheet server's socket, as a client of this
// user could send them. Each input is one connection to a fresh Application,
// published as the running instance: the bytes are written, the connection
// is half-closed, and the server's answers are read until it closes its
// side. Besides the sanitizers, the server must close a connection whose
// peer has stopped sending, and stay able to serve the next one.
//
// The server saves wherever a SaveAs it is sent names, so run as root the
// target first becomes the user nobody: no input can write outside what
// anybody may write.
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform.h"
#include "remote_apartment.h"
#include "socket_address.h"
#include "model/spreadsheet_server.h"

namespace {

std::string socketPath;

void BecomeNobody() {
  if (geteuid() != 0) return;
  passwd* nobody = getpwnam("nobody");
  if (nobody == nullptr || setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) {
    std::perror("server_socket_fuzz: cannot become nobody");
    std::abort();
  }
}

std::string PrivateFolder(const char* pattern) {
  std::string folder = (std::filesystem::temp_directory_path() / pattern).string();
  if (mkdtemp(folder.data()) == nullptr) {
    std::perror("server_socket_fuzz: mkdtemp");
    std::abort();
  }
  return folder;
}

// The threads of this process: each client connection has one in the server.
std::size_t ThreadCount() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++count;
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  signal(SIGPIPE, SIG_IGN);
  BecomeNobody();
  std::string runtime = PrivateFolder("xlfill-fuzz-runtime-XXXXXX");
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  CoInitialize(nullptr);
  socketPath = runtime + "/xlfill-rot/" + std::to_string(getpid()) + ".sock";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  model::ServerSettings settings;
  static const std::string working = PrivateFolder("xlfill-fuzz-work-XXXXXX");
  settings.workingFolder = working;
  model::SpreadsheetServer server = model::CreateSpreadsheetServer(settings);
  void* created = nullptr;
  if (FAILED(server.classObject->CreateInstance(nullptr, IID_IDispatch, &created))) std::abort();
  auto* application = static_cast<IDispatch*>(created);
  DWORD cookie = 0;
  if (FAILED(RegisterActiveObject(application, model::kApplicationClassId, ACTIVEOBJECT_STRONG, &cookie)))
    std::abort();

  auto& apartment = remote::Apartment::Current();
  auto& io = apartment.io();
  std::size_t threadsBefore = ThreadCount();
  remote::SocketAddress address(socketPath);
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0 || !address.Usable() || connect(fd, address.Get(), address.Size()) != 0) std::abort();
  auto client = io.lowLevelProvider->wrapSocketFd(fd, kj::LowLevelAsyncIoProvider::TAKE_OWNERSHIP |
                                                          kj::LowLevelAsyncIoProvider::ALREADY_CLOEXEC);
  // Reading while writing: a server answering faster than it is fed would
  // otherwise fill the socket and stall both sides.
  // A server that refuses the bytes closes early, and the write fails then.
  auto answers = client->readAllBytes().ignoreResult().eagerlyEvaluate([](kj::Exception&&) {});
  client->write(data, size).then([&]() { client->shutdownWrite(); }).catch_([](kj::Exception&&) {}).wait(io.waitScope);
  answers.wait(io.waitScope);
  client = nullptr;
  // The client sees the end once the server stops writing, while the
  // connection's thread may still be letting go of what it held; the leak
  // check after each input must see only what outlives the connection. A
  // thread that never ends is a hang, which the fuzzer's timeout reports.
  while (ThreadCount() > threadsBefore) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  RevokeActiveObject(cookie, nullptr);
  application->Release();
  return 0;
}
