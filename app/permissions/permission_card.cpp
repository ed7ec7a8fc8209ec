/*
 * Builds the permission question card: a wrapping title label, a fixed note about changing it
 * later, and a right-aligned row with "Don't allow" before "Allow". Both buttons call the same
 * answer function, with false or true, and the card keeps no record of the answer. setQuestion
 * sets the visible text and the accessible label together.
 */
#include "app/permissions/permission_card.h"

#include "app/widgets/accessible.h"

namespace zephra::app {
namespace {

constexpr int cardWidth = 420;
constexpr const char* revokeNote = "You can change this later in Site Permissions.";

}  // namespace

PermissionCard::PermissionCard(std::function<void(bool allow)> answer)
    : Gtk::Box(Gtk::Orientation::VERTICAL), actions_(Gtk::Orientation::HORIZONTAL) {
    add_css_class("zephra-dialog");
    add_css_class("zephra-permission-card");
    // A fixed width and a natural height (-1).
    set_size_request(cardWidth, -1);
    setAccessibleRole(*this, GTK_ACCESSIBLE_ROLE_ALERT_DIALOG);

    // The site's name comes from its address, never read as markup.
    question_.set_use_markup(false);
    question_.add_css_class("zephra-dialog-title");
    question_.set_wrap(true);
    question_.set_wrap_mode(Pango::WrapMode::WORD_CHAR);
    question_.set_xalign(0);
    question_.set_max_width_chars(48);
    append(question_);
    note_.set_text(revokeNote);
    note_.set_xalign(0);
    note_.set_wrap(true);
    append(note_);

    actions_.add_css_class("zephra-dialog-actions");
    actions_.set_halign(Gtk::Align::END);
    dontAllow_.set_label(dontAllowLabel);
    allow_.set_label(allowLabel);
    dontAllow_.add_css_class("zephra-text-button");
    allow_.add_css_class("zephra-filled-button");
    // Each lambda captures answer by copy, so the card has no member for it.
    dontAllow_.signal_clicked().connect([answer] { answer(false); });
    allow_.signal_clicked().connect([answer] { answer(true); });
    actions_.append(dontAllow_);
    actions_.append(allow_);
    append(actions_);
}

void PermissionCard::setQuestion(const std::string& question) {
    question_.set_text(question);
    // The alert dialog's accessible name is the question itself.
    setAccessibleLabel(*this, question);
}

}  // namespace zephra::app
