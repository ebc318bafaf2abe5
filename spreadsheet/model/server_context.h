// What the automation objects share: the server's settings, lifetime and
// trace, and the documents of the application instance they belong to.
#pragma once

#include <memory>

#include "conversation_trace.h"
#include "documents.h"
#include "model/server_lifetime.h"
#include "model/server_settings.h"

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
};

}  // namespace model
