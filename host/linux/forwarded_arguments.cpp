#include "host/linux/forwarded_arguments.h"

#include <glib.h>

#include <iostream>

namespace zephra::host {

std::string forwardedArgumentsLogLine(const std::vector<std::string>& arguments) {
    GVariantBuilder list;
    g_variant_builder_init(&list, G_VARIANT_TYPE_STRING_ARRAY);
    for (const auto& argument : arguments) g_variant_builder_add(&list, "s", argument.c_str());
    // GVariant text quotes and escapes each argument, so the line stays one line.
    GVariant* value = g_variant_ref_sink(g_variant_builder_end(&list));
    gchar* text = g_variant_print(value, FALSE);
    std::string line = std::string("[instance] arguments from another launch: ") + text;
    g_free(text);
    g_variant_unref(value);
    return line;
}

void logForwardedArguments(const std::vector<std::string>& arguments) {
    std::cerr << forwardedArgumentsLogLine(arguments) << std::endl;
}

}  // namespace zephra::host
