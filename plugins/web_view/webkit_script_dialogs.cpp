#include "plugins/web_view/webkit_view_signals.h"

#include <memory>

#include "plugins/web_view/dialog_asker.h"
#include "plugins/web_view/run_on_idle.h"
#include "plugins/web_view/script_dialog_reply.h"

namespace zephra::plugins::web_view {

gboolean WebKitViewSignals::scriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer self) {
    return static_cast<WebKitViewController*>(self)->handleScriptDialog(dialog);
}

bool WebKitViewController::handleScriptDialog(WebKitScriptDialog* dialog) {
    if (released_ || !events_.onScriptDialog) return false;
    ScriptDialog question;
    switch (webkit_script_dialog_get_dialog_type(dialog)) {
        case WEBKIT_SCRIPT_DIALOG_CONFIRM: question.kind = ScriptDialog::Kind::confirm; break;
        case WEBKIT_SCRIPT_DIALOG_PROMPT:
            question.kind = ScriptDialog::Kind::prompt;
            question.defaultText = textOrEmpty(webkit_script_dialog_prompt_get_default_text(dialog));
            break;
        case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM: question.kind = ScriptDialog::Kind::beforeUnload; break;
        default: question.kind = ScriptDialog::Kind::alert; break;
    }
    const MarkedDialogMessage marked = unmarkDialogMessage(textOrEmpty(webkit_script_dialog_get_message(dialog)), dialogSecret_);
    question.message = marked.message;
    // A frame asks in its own name; a question nobody can vouch for names no one.
    if (!marked.frameOrigin) {
        question.pageUrl = question.kind == ScriptDialog::Kind::beforeUnload ? textOrEmpty(webkit_web_view_get_uri(view_)) : "";
    } else {
        question.pageUrl = marked.frameOrigin->empty() ? textOrEmpty(webkit_web_view_get_uri(view_)) : *marked.frameOrigin;
    }
    auto reply = std::make_shared<ScriptDialogReply>(dialog);
    // Never inside the engine's own signal: an answer there (a page whose dialogs were
    // stopped is answered at once) takes the dialog away under WebKit's feet.
    question.answer = [reply](bool accepted, const std::string& value) {
        runOnIdle([reply, accepted, value] { reply->answer(accepted, value); });
    };
    const bool taken = guarded("script dialog", [&] { return events_.onScriptDialog(*this, question); });
    if (!taken) reply->release();
    return taken;
}

}  // namespace zephra::plugins::web_view
