#pragma once
namespace zephra::host {

// Claims the per-user instance marker (the application id on the session bus) and holds
// it for the life of the process. Never tested; failures are ignored, so a second launch
// runs as a complete second instance.
void holdInstanceMarker();

}  // namespace zephra::host
