#pragma once
#include <string>

#include "app/mcp_config/config_document.h"

namespace zephra::app::mcp {

// The file text of a configuration document: two spaces of indentation per level, "{}" and
// "[]" for empty containers, line feeds only, one line feed at the end. Strings escape only
// the quote, the backslash and control characters; integers are written as the file wrote
// them, other numbers in their shortest round-trip form with a fraction or an exponent.
std::string encodeConfig(const ConfigDocument& document);

}  // namespace zephra::app::mcp
