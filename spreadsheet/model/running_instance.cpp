#include "model/running_instance.h"

#include "model/spreadsheet_server.h"

namespace model {

void RunningInstance::Publish(IDispatch* application) {
  if (registered_ || withdrawn_) return;
  registered_ = SUCCEEDED(RegisterActiveObject(application, kApplicationClassId, ACTIVEOBJECT_WEAK, &cookie_));
}

void RunningInstance::Withdraw() {
  withdrawn_ = true;
  if (!registered_) return;
  // Cleared first: revoking is a call out, during which calls in may come
  // and withdraw again.
  registered_ = false;
  RevokeActiveObject(cookie_, nullptr);
}

}  // namespace model
