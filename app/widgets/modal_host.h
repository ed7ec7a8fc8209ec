#pragma once
// Where dialogs open: lower layers show their cards through this without knowing the root.
#include <gtkmm/widget.h>

#include <functional>

namespace zephra::app {

class ModalRoute {
public:
    // Removes the route and its card; safe to call more than once.
    virtual void close() = 0;
    virtual bool open() const = 0;

protected:
    ~ModalRoute() = default;
};

struct ModalOptions {
    // A click outside the card dismisses it. Off for a card whose work a stray click must
    // not end (the sign-in pop-up); Escape still closes it.
    bool dismissOnClickOutside = true;
};

class ModalHost {
public:
    virtual bool mounted() const = 0;
    // Shows `card` above everything else until it is closed or dismissed; `onClosed` runs
    // once, after removal. Returns nothing when there is nowhere to show it.
    virtual ModalRoute* showModal(Gtk::Widget& card, std::function<void()> onClosed, ModalOptions options = {}) = 0;
    virtual bool modalOpen() const = 0;

protected:
    ~ModalHost() = default;
};

}  // namespace zephra::app
