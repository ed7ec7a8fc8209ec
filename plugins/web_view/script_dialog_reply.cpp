#include "plugins/web_view/script_dialog_reply.h"

#include <webkit/webkit.h>

namespace zephra::plugins::web_view {

ScriptDialogReply::ScriptDialogReply(WebKitScriptDialog* dialog) : dialog_(webkit_script_dialog_ref(dialog)) {}

ScriptDialogReply::~ScriptDialogReply() { answer(false, {}); }

void ScriptDialogReply::answer(bool accepted, const std::string& text) {
    if (!dialog_) return;
    switch (webkit_script_dialog_get_dialog_type(dialog_)) {
        case WEBKIT_SCRIPT_DIALOG_CONFIRM:
        case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
            webkit_script_dialog_confirm_set_confirmed(dialog_, accepted);
            break;
        case WEBKIT_SCRIPT_DIALOG_PROMPT:
            // Without a text the page's prompt() returns null, as for Cancel.
            if (accepted) webkit_script_dialog_prompt_set_text(dialog_, text.c_str());
            break;
        default:
            break;
    }
    webkit_script_dialog_close(dialog_);
    release();
}

void ScriptDialogReply::release() {
    if (!dialog_) return;
    webkit_script_dialog_unref(dialog_);
    dialog_ = nullptr;
}

}  // namespace zephra::plugins::web_view
