#pragma once
// The text a log line gives for a caught failure: its description, a line break and
// where it came from. C++ exceptions carry no stack, so the second line names the
// failure's type, which is what a stack trace would be read for here.
#include <exception>
#include <string>

namespace zephra::app {

std::string failureReport(const std::exception_ptr& failure);

}  // namespace zephra::app
