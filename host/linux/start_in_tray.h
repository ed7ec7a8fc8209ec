#pragma once
// The login entry starts the program with ZEPHRA_START_IN_TRAY=1 (through `env` in its Exec
// line) when the user chose to start in the tray: the arguments stay the application's own.
namespace zephra::host {

inline constexpr const char* startInTrayVariable = "ZEPHRA_START_IN_TRAY";

// Whether the variable is "1"; it is removed either way, before any thread or child exists.
bool takeStartInTrayRequest();

}  // namespace zephra::host
