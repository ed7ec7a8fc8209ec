#include "app/tab_strip/spec_url_callout.h"

#include <gtkmm/eventcontrollermotion.h>
#include <gtkmm/gestureclick.h>

#include "app/widgets/accessible.h"
#include "app/widgets/material_icon.h"

namespace zephra::app {
namespace {

constexpr int cardWidth = 320;
constexpr int lineGap = 5;
constexpr int glyphGap = 8;
constexpr int copyGlyphSize = 14;
constexpr int checkGlyphSize = 16;
constexpr int urlMaxLines = 2;

Gtk::Box* glyphRow(const char* icon, int size, Gtk::Widget& text) {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, glyphGap);
    auto* glyph = Gtk::make_managed<MaterialIcon>(icon, size);
    glyph->add_css_class("zephra-spec-callout-glyph");
    row->append(*glyph);
    row->append(text);
    return row;
}

}  // namespace

SpecUrlCallout::SpecUrlCallout(Actions actions)
    : Gtk::Box(Gtk::Orientation::VERTICAL),
      actions_(std::move(actions)),
      invitation_(Gtk::Orientation::VERTICAL, lineGap),
      confirmation_(Gtk::Orientation::HORIZONTAL) {
    add_css_class("zephra-spec-callout");
    setAccessibleRole(*this, GTK_ACCESSIBLE_ROLE_TOOLTIP);
    set_size_request(cardWidth, -1);
    set_halign(Gtk::Align::START);
    set_valign(Gtk::Align::START);

    auto* text = Gtk::make_managed<Gtk::Label>(invitationText);
    text->add_css_class("zephra-spec-callout-text");
    text->set_wrap(true);
    // The card's width, not the text's, sets the width; the text wraps within it.
    text->set_max_width_chars(1);
    text->set_xalign(0);
    text->set_hexpand(true);
    invitation_.append(*glyphRow("content_copy", copyGlyphSize, *text));
    urlLabel_.add_css_class("zephra-spec-callout-url");
    urlLabel_.set_wrap(true);
    urlLabel_.set_max_width_chars(1);
    urlLabel_.set_wrap_mode(Pango::WrapMode::WORD_CHAR);
    urlLabel_.set_lines(urlMaxLines);
    urlLabel_.set_ellipsize(Pango::EllipsizeMode::END);
    urlLabel_.set_xalign(0);
    invitation_.append(urlLabel_);

    auto* copied = Gtk::make_managed<Gtk::Label>(copiedText);
    copied->add_css_class("zephra-spec-callout-text");
    copied->set_xalign(0);
    confirmation_.append(*glyphRow("check_circle", checkGlyphSize, *copied));

    append(invitation_);
    append(confirmation_);

    auto click = Gtk::GestureClick::create();
    click->signal_released().connect([this](int, double, double) {
        if (actions_.onCopy) actions_.onCopy();
    });
    add_controller(click);
    auto hover = Gtk::EventControllerMotion::create();
    hover->signal_enter().connect([this](double, double) {
        if (actions_.onEnter) actions_.onEnter();
    });
    hover->signal_leave().connect([this] {
        if (actions_.onLeave) actions_.onLeave();
    });
    add_controller(hover);
}

void SpecUrlCallout::showContent(const std::string& url, bool copied) {
    url_ = url;
    urlLabel_.set_text(url);
    invitation_.set_visible(!copied);
    confirmation_.set_visible(copied);
    setAccessibleLabel(*this, copied ? copiedText : std::string(invitationText) + " " + url);
}

}  // namespace zephra::app
