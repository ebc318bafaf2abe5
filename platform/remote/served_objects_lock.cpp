#include <mutex>

#include "call_progress.h"
#include "remote/cross_process.h"

namespace remote {

namespace {

std::recursive_mutex servedObjects;
// How often this thread holds the lock, for OthersServedMeanwhile to give
// it up wholly and take it back as often.
thread_local int heldHere = 0;

}  // namespace

ServedObjectsLock::ServedObjectsLock() {
  servedObjects.lock();
  ++heldHere;
}

ServedObjectsLock::~ServedObjectsLock() {
  --heldHere;
  servedObjects.unlock();
}

OthersServedMeanwhile::OthersServedMeanwhile() : held_(heldHere), notes_(std::make_unique<ProgressNotes>()) {
  for (int i = 0; i < held_; ++i) servedObjects.unlock();
  heldHere = 0;
}

OthersServedMeanwhile::~OthersServedMeanwhile() {
  notes_.reset();
  for (int i = 0; i < held_; ++i) servedObjects.lock();
  heldHere = held_;
}

}  // namespace remote
