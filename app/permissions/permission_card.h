#pragma once
// The question a page's permission request asks: "<site> wants to use your microphone",
// with "Don't allow" and "Allow", over the asking tab's page only.
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <functional>
#include <string>

namespace zephra::app {

inline constexpr const char* allowLabel = "Allow";
inline constexpr const char* dontAllowLabel = "Don't allow";

class PermissionCard : public Gtk::Box {
public:
    // `answer` gets true for "Allow", false for "Don't allow".
    explicit PermissionCard(std::function<void(bool allow)> answer);

    void setQuestion(const std::string& question);
    std::string question() const { return question_.get_text(); }
    Gtk::Button& allowButton() { return allow_; }
    Gtk::Button& dontAllowButton() { return dontAllow_; }

private:
    Gtk::Label question_, note_;
    Gtk::Box actions_;
    Gtk::Button dontAllow_, allow_;
};

}  // namespace zephra::app
