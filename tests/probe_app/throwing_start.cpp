// Stands in for the application's start in a library built with the real entry points: its
// root fails to build with an exception.
#include <stdexcept>

#include "app/app_start.h"

namespace zephra::app {

bool startApplication(const EngineContext*) { throw std::runtime_error("the probe root does not build"); }

void stopApplication() {}

}  // namespace zephra::app
