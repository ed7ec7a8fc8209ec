#pragma once
// The desktop's file chooser portal on the private test bus: OpenFile and SaveFile answer
// with their request object at once, then that object's Response signal carries the file
// the test chose, as a user picking it in the desktop's chooser would.
#include <gio/gio.h>

#include <string>
#include <vector>

namespace zephra::testing {

class FakeFileChooserPortal {
public:
    enum class Quirk {
        none,
        // Another program on the bus answers on the request's path first, with
        // "<chosenPath>.impostor", before the portal's own answer.
        impostorAnswersFirst,
        // The request object has a path of the portal's own, not the documented one, as
        // older portals answered.
        ownRequestPath,
    };

    // `chosenPath` is answered to every OpenFile and SaveFile; empty answers "cancelled".
    explicit FakeFileChooserPortal(std::string chosenPath, Quirk quirk = Quirk::none);
    ~FakeFileChooserPortal();
    bool owned() const { return owned_; }

    struct Call {
        std::string method;  // "OpenFile" or "SaveFile"
        std::string parentWindow, title;
        bool multiple = false;
        std::string currentName, currentFolder;  // SaveFile's suggestion
        std::string requestPath;
    };
    const std::vector<Call>& calls() const { return calls_; }

private:
    static void onMethodCall(GDBusConnection*, const gchar* sender, const gchar*, const gchar*, const gchar* method,
                             GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self);
    GDBusConnection* bus_ = nullptr;
    GDBusConnection* impostor_ = nullptr;  // a connection of its own
    GDBusNodeInfo* introspection_ = nullptr;
    guint registration_ = 0, ownership_ = 0;
    bool owned_ = false;
    std::string chosenPath_;
    Quirk quirk_;
    std::vector<Call> calls_;
};

}  // namespace zephra::testing
