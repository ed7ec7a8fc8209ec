// A stand-in application library for host tests: it drives the host channels from
// commands on stdin and prints every reply and host event on stdout, one line each.
//
//   call <channel> <method> <json argument>   -> reply <method> <kind> ...
//   raw <channel> <hex bytes>                 -> rawreply <byte count>|none
//   renderer                                  -> renderer <GTK's renderer type of the window>
#include <glib.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <nlohmann/json.hpp>

#include <iostream>
#include <memory>
#include <sstream>

#include "channel/engine_context.h"
#include "channel/method_channel.h"
#include "plugins/platform_facilities.h"
#include "plugins/tray/tray_icon.h"

namespace {

using namespace zephra;
using channel::Value;
using channel::ValueMap;

// zephra_app_main sets messenger and viewContainer and zephra_app_shutdown clears them; runCommand
// dereferences both, so commands work only between those two calls.
channel::BinaryMessenger* messenger = nullptr;
GtkWidget* viewContainer = nullptr;
// Holds the window and system-theme channels so their handlers stay registered until shutdown
// clears the vector.
std::vector<std::unique_ptr<channel::MethodChannel>> eventChannels;

// An integer that fits in 32 bits becomes int32, so 5 gives int32 and 5000000000 gives int64. An
// object whose only key is "$int64" forces int64, as {"$int64": 5} does. Arrays and floating-point
// numbers fall through to the text "<unsupported json>".
Value toValue(const nlohmann::ordered_json& j) {
    if (j.is_null()) return {};
    if (j.is_boolean()) return Value(j.get<bool>());
    if (j.is_number_integer()) {
        auto n = j.get<std::int64_t>();
        if (n >= INT32_MIN && n <= INT32_MAX) return Value(static_cast<std::int32_t>(n));
        return Value(n);
    }
    if (j.is_string()) return Value(j.get<std::string>());
    if (j.is_object()) {
        if (j.size() == 1 && j.contains("$int64")) return Value(j["$int64"].get<std::int64_t>());
        ValueMap map;
        // ordered_json iterates in insertion order and emplace_back appends, so the map keeps the
        // members in the order the JSON text wrote them.
        for (auto it = j.begin(); it != j.end(); ++it) map.emplace_back(it.key(), toValue(it.value()));
        return Value(std::move(map));
    }
    return Value("<unsupported json>");
}

// Writes one "reply <method> <kind>" line. A success adds the value through channel::describe, and
// an error adds its code and then its message.
void printResult(const std::string& method, const channel::MethodResult& r) {
    using Kind = channel::MethodResult::Kind;
    std::cout << "reply " << method << " ";
    switch (r.kind) {
        case Kind::success: std::cout << "success " << channel::describe(r.value); break;
        case Kind::error: std::cout << "error " << r.error.code << " " << r.error.message; break;
        case Kind::notImplemented: std::cout << "notImplemented"; break;
        case Kind::noHandler: std::cout << "noHandler"; break;
        case Kind::malformed: std::cout << "malformed"; break;
    }
    // std::endl flushes, so the test reading stdout sees each line as soon as it is written.
    std::cout << std::endl;
}

// Dispatches on the first word of the line; an unknown verb prints nothing.
void runCommand(const std::string& line) {
    std::istringstream in(line);
    std::string verb, channelName;
    in >> verb >> channelName;
    if (verb == "call") {
        std::string method, json;
        in >> method;
        // getline keeps the rest of the line as the JSON text, leading space included. A blank
        // rest gives a null argument, and invalid JSON makes parse throw.
        std::getline(in, json);
        Value argument = json.find_first_not_of(' ') == std::string::npos ? Value() : toValue(nlohmann::ordered_json::parse(json));
        // The reply callback captures the shared channel, so the channel outlives runCommand until
        // its reply arrives.
        auto ch = std::make_shared<channel::MethodChannel>(*messenger, channelName);
        ch->invoke(method, argument, [ch, method](channel::MethodResult r) { printResult(method, r); });
    } else if (verb == "renderer") {
        GskRenderer* renderer = gtk_native_get_renderer(gtk_widget_get_native(viewContainer));
        // Prints "none" when the window has no renderer.
        std::cout << "renderer " << (renderer ? G_OBJECT_TYPE_NAME(renderer) : "none") << std::endl;
    } else if (verb == "raw") {
        std::string hex;
        in >> hex;
        channel::Bytes bytes;
        // Reads the hex in pairs and drops an odd trailing digit, so "0a1" gives the single byte
        // 0x0a. stoi throws on a pair that is not hex.
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        // Only the reply's size is reported, or "none" when the reply is empty.
        messenger->send(channelName, bytes, [](std::optional<channel::Bytes> reply) {
            std::cout << "rawreply " << (reply ? std::to_string(reply->size()) : std::string("none")) << std::endl;
        });
    }
}

gboolean onStdin(GIOChannel* source, GIOCondition condition, gpointer) {
    if (condition & G_IO_IN) {
        gchar* line = nullptr;
        gsize length = 0;
        // The length counts the line terminator, which the loop below strips, CR and LF both.
        if (g_io_channel_read_line(source, &line, &length, nullptr, nullptr) == G_IO_STATUS_NORMAL && line) {
            std::string text(line, length);
            g_free(line);
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
            runCommand(text);
            return G_SOURCE_CONTINUE;
        }
    }
    // Hangup, error or a failed read removes the watch, so no further commands are read.
    return G_SOURCE_REMOVE;  // end of input: the test is done talking
}

}  // namespace

// Echoes the arguments, registers the event listeners, adds a label, calls rootReady and only then
// watches stdin. "ready" tells the test that it may send commands.
extern "C" __attribute__((visibility("default"))) int zephra_app_main(const EngineContext* context) {
    messenger = context->messenger;
    viewContainer = context->viewContainer;
    nlohmann::ordered_json args = context->arguments;
    std::cout << "args " << args.dump() << std::endl;

    for (const char* name : {windowChannelName, systemThemeChannelName}) {
        auto ch = std::make_unique<channel::MethodChannel>(*messenger, name);
        // Every host call on these channels becomes an "event" line, and the responder is left
        // unused.
        ch->setHandler([](const channel::MethodCall& call, channel::MethodResponder&) {
            std::cout << "event " << call.method << " " << channel::describe(call.argument) << std::endl;
        });
        eventChannels.push_back(std::move(ch));
    }

    // A tray icon, as the application puts one up, so that closing hides where a tray runs.
    if (auto* tray = context->facilities->tray) {
        tray->setIcon("assets/tray_icon_light.ico", [](std::optional<std::string> error) {
            std::cout << (error ? "tray icon failed: " + *error : std::string("tray icon shown")) << std::endl;
        });
    }

    auto* container = Glib::wrap(GTK_BOX(context->viewContainer));
    // make_managed hands ownership of the label to the box.
    container->append(*Gtk::make_managed<Gtk::Label>("host probe"));
    context->rootReady(true);

    // Descriptor 0 is stdin, and the watch runs onStdin from the main loop.
    GIOChannel* input = g_io_channel_unix_new(0);
    g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), onStdin, nullptr);
    std::cout << "ready" << std::endl;
    return 0;
}

extern "C" __attribute__((visibility("default"))) void zephra_app_shutdown() {
    // Unregisters the event channels before the host pointers are reset.
    eventChannels.clear();
    messenger = nullptr;
    viewContainer = nullptr;
    std::cout << "shutdown" << std::endl;
}
