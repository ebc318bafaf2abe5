#include "model/running_instance.h"

#include "model/spreadsheet_server.h"

namespace model {

void RunningInstance::Publish(IDispatch* application) {
  if (registered_ || withdrawn_) return;
  registered_ = SUCCEEDED(RegisterActiveObject(application, kApplicationClassId, ACTIVEOBJECT_WEAK, &cookie_));
}

void RunningInstance::Withdraw() {
  withdrawn_ = true;
  if (registered_) RevokeActiveObject(cookie_, nullptr);
  registered_ = false;
}

}  // namespace model
