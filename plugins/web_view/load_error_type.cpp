#include "plugins/web_view/load_error_type.h"

#include <gio/gio.h>
#include <webkit/webkit.h>

namespace zephra::plugins::web_view {
namespace {

GType enumTypeOfDomain(GQuark domain) {
    if (domain == G_IO_ERROR) return G_TYPE_IO_ERROR_ENUM;
    if (domain == G_RESOLVER_ERROR) return G_TYPE_RESOLVER_ERROR;
    if (domain == G_TLS_ERROR) return G_TYPE_TLS_ERROR;
    if (domain == WEBKIT_NETWORK_ERROR) return WEBKIT_TYPE_NETWORK_ERROR;
    if (domain == WEBKIT_POLICY_ERROR) return WEBKIT_TYPE_POLICY_ERROR;
    if (domain == WEBKIT_MEDIA_ERROR) return WEBKIT_TYPE_MEDIA_ERROR;
    return G_TYPE_INVALID;
}

}  // namespace

std::string loadErrorTypeName(const GError* error) {
    if (!error) return "unknown";
    const char* domain = g_quark_to_string(error->domain);
    std::string name = domain ? domain : "unknown";
    std::string code = std::to_string(error->code);
    if (GType type = enumTypeOfDomain(error->domain); type != G_TYPE_INVALID) {
        auto* enumClass = static_cast<GEnumClass*>(g_type_class_ref(type));
        if (GEnumValue* value = g_enum_get_value(enumClass, error->code)) code = value->value_nick;
        g_type_class_unref(enumClass);
    }
    return name + ":" + code;
}

}  // namespace zephra::plugins::web_view
