#include "app/dialogs/script_dialog_card.h"

#include "app/dialogs/page_scrim.h"
#include "common/web_address.h"

#include <glib.h>
#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/gestureclick.h>

#include <memory>
#include <utility>

namespace zephra::app {
namespace {

using Kind = plugins::web_view::ScriptDialog::Kind;

constexpr int cardWidth = 420;
constexpr int longestMessageHeight = 320;  // longer messages scroll
constexpr const char* leaveTitle = "Leave this page?";
constexpr const char* leaveMessage = "Changes you made may not be saved.";

}  // namespace

std::string scriptDialogTitle(const std::string& pageUrl) {
    const std::string host = hostAndPortOf(pageUrl);
    return host.empty() ? "This page says" : host + " says";
}

ScriptDialogCard::ScriptDialogCard(const plugins::web_view::ScriptDialog& question, std::function<void(bool, std::string)> finish,
                                   std::function<void()> onStop)
    : Gtk::Box(Gtk::Orientation::VERTICAL), finish_(std::move(finish)), actions_(Gtk::Orientation::HORIZONTAL) {
    add_css_class("zephra-dialog");
    set_size_request(cardWidth, -1);
    const bool leaving = question.kind == Kind::beforeUnload;

    title_.set_text(leaving ? leaveTitle : scriptDialogTitle(question.pageUrl));
    title_.add_css_class("zephra-dialog-title");
    title_.set_halign(Gtk::Align::START);
    title_.set_ellipsize(Pango::EllipsizeMode::MIDDLE);
    append(title_);

    // The page's text, never read as markup.
    message_.set_text(leaving && question.message.empty() ? leaveMessage : question.message);
    message_.set_use_markup(false);
    message_.set_wrap(true);
    message_.set_wrap_mode(Pango::WrapMode::WORD_CHAR);
    message_.set_xalign(0);
    message_.set_selectable(true);
    message_.set_max_width_chars(60);
    messageScroller_.set_child(message_);
    messageScroller_.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    messageScroller_.set_propagate_natural_height(true);
    messageScroller_.set_max_content_height(longestMessageHeight);
    if (!message_.get_text().empty()) append(messageScroller_);

    if (question.kind == Kind::prompt) {
        field_.add_css_class("zephra-outlined-field");
        field_.set_text(question.defaultText);
        field_.signal_activate().connect([this] { finish_(true, field_.get_text()); });
        append(field_);
    }

    actions_.add_css_class("zephra-dialog-actions");
    actions_.set_halign(Gtk::Align::END);
    cancel_.set_label(leaving ? "Stay" : "Cancel");
    accept_.set_label(leaving ? "Leave" : "OK");
    cancel_.add_css_class("zephra-text-button");
    accept_.add_css_class("zephra-filled-button");
    cancel_.signal_clicked().connect([this] { finish_(false, {}); });
    accept_.signal_clicked().connect([this] { finish_(true, field_.get_text()); });
    if (onStop) {
        // A page that asks again and again must not hold its tab: as browsers offer.
        stop_.set_label(stopDialogsLabel);
        stop_.add_css_class("zephra-text-button");
        stop_.signal_clicked().connect([this, onStop] {
            onStop();
            finish_(false, {});
        });
        actions_.append(stop_);
    }
    if (question.kind != Kind::alert) actions_.append(cancel_);
    actions_.append(accept_);
    append(actions_);
}

namespace {

// Whichever comes first, a button, a dismissal or cancel(), answers; the rest find nothing
// to do.
class Question final : public AskedQuestion {
public:
    explicit Question(std::function<void(bool, const std::string&)> answer) : answer_(std::move(answer)) {}

    bool answered() const override { return !answer_; }
    void cancel() override { finish(false, {}); }

    void finish(bool accepted, const std::string& text) {
        if (auto answer = std::exchange(answer_, nullptr)) answer(accepted, text);
        if (auto* scrim = std::exchange(scrim_, nullptr)) scrim->close();
    }
    void shownIn(PageScrim* scrim) {
        scrim_ = scrim;
        scrim->onGone = [this] { scrim_ = nullptr; };
    }

private:
    std::function<void(bool, const std::string&)> answer_;
    PageScrim* scrim_ = nullptr;
};

}  // namespace

std::shared_ptr<AskedQuestion> askScriptDialog(Gtk::Overlay& pageArea, const plugins::web_view::ScriptDialog& question,
                                               std::function<void()> onStop) {
    auto asked = std::make_shared<Question>(question.answer);
    auto* card = Gtk::make_managed<ScriptDialogCard>(
        question, [asked](bool accepted, std::string text) { asked->finish(accepted, text); }, std::move(onStop));
    asked->shownIn(Gtk::make_managed<PageScrim>(pageArea, *card, [asked] { asked->finish(false, {}); }));
    // A tab in the background keeps its question for when it is shown; the keys stay where
    // the user is.
    if (pageArea.get_mapped()) {
        if (question.kind == plugins::web_view::ScriptDialog::Kind::prompt) {
            card->field().grab_focus();
        } else {
            card->acceptButton().grab_focus();
        }
    }
    return asked;
}

}  // namespace zephra::app
