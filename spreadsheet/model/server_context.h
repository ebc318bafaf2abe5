// What the automation objects share: the server's settings, lifetime and
// trace, and the documents of the application instance they belong to.
#pragma once

#include <memory>

#include "application_state.h"
#include "conversation_trace.h"
#include "documents.h"
#include "model/server_lifetime.h"
#include "model/server_settings.h"
#include "platform.h"

namespace model {

struct ServerContext {
  ServerSettings settings;  // defaults filled in
  std::shared_ptr<ServerLifetime> lifetime = std::make_shared<ServerLifetime>();
  std::unique_ptr<ConversationTrace> trace;  // null when no trace was asked for
};

struct ApplicationContext {
  std::shared_ptr<ServerContext> server;
  Documents documents;
  bool automaticCalculation = true;  // Application.Calculation
  ApplicationState state;
  // The Application object while a client holds it, so that every
  // Application and Parent that leads there gives that same object.
  IDispatch* object = nullptr;
};

}  // namespace model
