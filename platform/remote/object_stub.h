// The other half of a proxy: a capability that owns one reference to a
// local object and releases it when the peer drops the capability or the
// connection ends.
#pragma once

#include "remote_apartment.h"

namespace remote {

// Exports `adopted`, whose one reference the stub takes over.
wire::Object::Client ExportObject(IUnknown* adopted, Link& link);

}  // namespace remote
