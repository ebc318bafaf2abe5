// The Application a server started by COM offers as the running instance,
// so that GetActiveObject from another process attaches to it. Registered
// weakly: the registration is not a client and must not keep the server
// alive after its last client has gone.
#pragma once

#include "platform.h"

namespace model {

class RunningInstance {
 public:
  RunningInstance() = default;
  RunningInstance(const RunningInstance&) = delete;
  RunningInstance& operator=(const RunningInstance&) = delete;
  ~RunningInstance() { Withdraw(); }

  // The first Application published stays the running instance; later ones,
  // and any after Withdraw, are not published.
  void Publish(IDispatch* application);

  // After Quit no new client may attach to this instance.
  void Withdraw();

  // Whether the Application is in the table now.
  bool Registered() const { return registered_; }

 private:
  bool registered_ = false;
  bool withdrawn_ = false;
  DWORD cookie_ = 0;
};

}  // namespace model
