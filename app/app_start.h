#pragma once
// Start-up and shut-down of the application inside the host's window. Either may throw;
// the library's C entry points turn that into a failed start.
#include "channel/engine_context.h"

namespace zephra::app {

// Builds the root into the context's view container. False when the context lacks what
// the application needs.
bool startApplication(const EngineContext* context);

// Takes the root down before the host drops the messenger; nothing when there is none.
void stopApplication();

}  // namespace zephra::app
