#pragma once
// Where the arguments of a later launch go once the running instance has taken it.
#include <functional>
#include <string>
#include <vector>

namespace zephra::host {

using ForwardedArgumentsHandler = std::function<void(const std::vector<std::string>& arguments)>;

// The arguments are logged in one line before they go on to the deep-link facility:
// "[instance] arguments from another launch: ['zephra://open', '--flag']".
void logForwardedArguments(const std::vector<std::string>& arguments);
std::string forwardedArgumentsLogLine(const std::vector<std::string>& arguments);

}  // namespace zephra::host
