#pragma once
// Holds one of WebKit's script dialogs open until the application answers it.
#include <string>

typedef struct _WebKitScriptDialog WebKitScriptDialog;

namespace zephra::plugins::web_view {

class ScriptDialogReply {
public:
    explicit ScriptDialogReply(WebKitScriptDialog* dialog);  // takes a reference
    ~ScriptDialogReply();                                     // unanswered: cancelled
    ScriptDialogReply(const ScriptDialogReply&) = delete;
    ScriptDialogReply& operator=(const ScriptDialogReply&) = delete;

    void answer(bool accepted, const std::string& text);
    // The engine shows the dialog after all: let go without answering.
    void release();

private:
    WebKitScriptDialog* dialog_;
};

}  // namespace zephra::plugins::web_view
