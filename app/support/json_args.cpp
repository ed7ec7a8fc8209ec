#include "app/support/json_args.h"

namespace zephra::app {

std::optional<std::string> textArg(const Json& args, const char* key) {
    auto it = args.find(key);
    if (it == args.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

}  // namespace zephra::app
