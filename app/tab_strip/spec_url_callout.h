#pragma once
// The card under a Spec chip that offers the page's URL for copying. The chip shows it in
// the overlay layer around the strip, above the strip and the web views; the chip's
// SpecUrlCalloutState decides when, this card only shows what it is told.
#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <functional>
#include <string>

namespace zephra::app {

class SpecUrlCallout : public Gtk::Box {
public:
    struct Actions {
        std::function<void()> onCopy;
        std::function<void()> onEnter;
        std::function<void()> onLeave;
    };

    static constexpr const char* invitationText = "Click to copy this Spec\u2019s URL to paste into your coding agent";
    static constexpr const char* copiedText = "Copied";
    // Between the chip's bottom edge and the card's top edge.
    static constexpr int gapBelowChip = 4;

    explicit SpecUrlCallout(Actions actions);

    void showContent(const std::string& url, bool copied);
    const std::string& url() const { return url_; }

private:
    Actions actions_;
    std::string url_;
    Gtk::Box invitation_;
    Gtk::Label urlLabel_;
    Gtk::Box confirmation_;
};

}  // namespace zephra::app
