/*
 * Records the longest text copied out of engine values by wrapping jsc_value_to_string and
 * jsc_value_to_string_as_bytes. Each wrapper finds the next definition with dlsym(RTLD_NEXT),
 * calls it and raises the shared count to its result's length; tests reset, run a page, then read
 * it.
 */
#include "tests/ui/web_view/engine_copy_watch.h"

#include <dlfcn.h>
#include <jsc/jsc.h>

#include <algorithm>
#include <cstring>

namespace zephra::testing {
namespace {

std::size_t largest = 0;

template <typename Function>
Function engineOwn(const char* name) {
    static_assert(sizeof(Function) == sizeof(void*));
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

std::size_t largestEngineCopy() { return largest; }
void resetEngineCopies() { largest = 0; }

}  // namespace zephra::testing

extern "C" {

char* jsc_value_to_string(JSCValue* value) {
    // Looked up once, on the first call.
    static const auto own = zephra::testing::engineOwn<char* (*)(JSCValue*)>("jsc_value_to_string");
    char* text = own(value);
    if (text) zephra::testing::largest = std::max(zephra::testing::largest, std::strlen(text));
    return text;
}

GBytes* jsc_value_to_string_as_bytes(JSCValue* value) {
    static const auto own = zephra::testing::engineOwn<GBytes* (*)(JSCValue*)>("jsc_value_to_string_as_bytes");
    GBytes* bytes = own(value);
    if (bytes) zephra::testing::largest = std::max(zephra::testing::largest, static_cast<std::size_t>(g_bytes_get_size(bytes)));
    return bytes;
}

}
