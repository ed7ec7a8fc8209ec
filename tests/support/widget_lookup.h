#pragma once
// Finds widgets in a live widget tree the way a user would: by what they show.
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/widget.h>

#include <functional>
#include <string>

namespace zephra::testing {

inline Gtk::Widget* findWidget(Gtk::Widget& root, const std::function<bool(Gtk::Widget&)>& match) {
    if (match(root)) return &root;
    for (auto* child = root.get_first_child(); child; child = child->get_next_sibling()) {
        if (auto* found = findWidget(*child, match)) return found;
    }
    return nullptr;
}

inline Gtk::Button* findButton(Gtk::Widget& root, const std::string& label) {
    return dynamic_cast<Gtk::Button*>(findWidget(root, [&](Gtk::Widget& w) {
        auto* button = dynamic_cast<Gtk::Button*>(&w);
        return button && button->get_label().raw() == label;
    }));
}

inline Gtk::Label* findLabel(Gtk::Widget& root, const std::string& text) {
    return dynamic_cast<Gtk::Label*>(findWidget(root, [&](Gtk::Widget& w) {
        auto* label = dynamic_cast<Gtk::Label*>(&w);
        return label && label->get_text().raw() == text;
    }));
}

template <typename T>
T* findByType(Gtk::Widget& root) {
    return dynamic_cast<T*>(findWidget(root, [](Gtk::Widget& w) { return dynamic_cast<T*>(&w) != nullptr; }));
}

}  // namespace zephra::testing
