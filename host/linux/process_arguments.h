#pragma once
#include <string>
#include <vector>

namespace zephra::host {

// The arguments after the program path, unchanged as UTF-8. One that is not valid UTF-8
// becomes the empty string; positions are kept.
std::vector<std::string> applicationArguments(int argc, char** argv);

}  // namespace zephra::host
