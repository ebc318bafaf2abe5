// COM across processes, the parts a process steers itself: the bounds of
// calls and activation, and the serving loop of a local server. The rest
// happens behind the COM functions (CoRegisterClassObject with
// CLSCTX_LOCAL_SERVER, RegisterActiveObject, GetActiveObject,
// CoCreateInstance of a `local` class, CoUninitialize).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <ctime>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace remote {

// The bound of one call to another process: how long the server may say
// nothing while the call waits. A call whose server is silent that long
// fails with RPC_E_TIMEOUT, and its connection counts as broken from then
// on: every later call through it fails at once with RPC_E_DISCONNECTED, so
// a hung server holds its client for one bound at most. A server at work
// on a long call says so meanwhile (OthersServedMeanwhile).
inline constexpr std::chrono::milliseconds kDefaultCallBound{10'000};
// Sets the bound for the calling thread's later calls.
void SetCallBound(std::chrono::milliseconds bound);

// The bound within which a started local server must publish its class.
inline constexpr std::chrono::milliseconds kActivationBound{10'000};

// The most client connections a serving process holds at once; one more is
// closed as soon as it is accepted.
inline constexpr std::size_t kMaxClientConnections = 256;

// Each client connection is served on a thread of its own, and the calls
// of all of them reach the published objects one at a time: a served call
// holds the served objects' lock for what touches objects (the object's own
// work, and what makes, gives or clears an interface pointer), and so does
// the release of what a client held.
//
// Held by a thread that touches served objects outside a served call (the
// serving loop's `finished`, a revocation, a last release), so that no
// served call runs meanwhile. A thread may hold it more than once.
class ServedObjectsLock {
 public:
  ServedObjectsLock();
  ~ServedObjectsLock();
  ServedObjectsLock(const ServedObjectsLock&) = delete;
  ServedObjectsLock& operator=(const ServedObjectsLock&) = delete;
};

class ProgressNotes;

// Within a served call, lets the calls of other clients run while this one
// works on what it alone holds (copies, never the served objects
// themselves); the lock is taken again when it ends. Meanwhile the caller
// is told every 100 ms that the call goes on, so that a call of any length
// that works so never exceeds the caller's bound, which counts silence.
class OthersServedMeanwhile {
 public:
  OthersServedMeanwhile();
  ~OthersServedMeanwhile();
  OthersServedMeanwhile(const OthersServedMeanwhile&) = delete;
  OthersServedMeanwhile& operator=(const OthersServedMeanwhile&) = delete;

 private:
  int held_;
  std::unique_ptr<ProgressNotes> notes_;
};

// Serves the calling thread's published objects to other processes until
// `finished` says so; it is asked every 10 ms, holding the served objects'
// lock, calls being served meanwhile.
void ServeUntil(const std::function<bool()>& finished);

// The folder of this user's running object table, where serving processes
// listen, created if missing. Empty when no safe folder exists; `problem`
// then says why, in English.
std::string RunningObjectTableFolder(std::string& problem);

// The client connection whose call the calling thread is serving: a number
// of its own for each connection this process ever served, 0 outside a
// served Invoke (a caller in this process).
std::uint64_t ServedClient();

// Whether the process `pid` still runs and ran already at `made` (when
// something it left behind was made): a zombie runs no more, and a process
// that started later only took over the id of one that is gone.
bool ProcessRunsSince(pid_t pid, time_t made);

// For tests of failures: `beforeEachCall` runs as each served Invoke
// arrives, before the object sees it (so it may end the process there, as a
// crash would).
void ObserveServedCalls(std::function<void()> beforeEachCall);

}  // namespace remote
