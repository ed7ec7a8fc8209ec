#include "host/core/window_lifecycle.h"

#include <gtest/gtest.h>

namespace zephra::host {
namespace {

using State = WindowLifecycle::State;
using Close = WindowLifecycle::CloseAction;

TEST(WindowLifecycle, CloseHidesUntilQuitting) {
    WindowLifecycle w;
    EXPECT_EQ(w.state(), State::createdHidden);
    w.shown();
    EXPECT_EQ(w.closeRequested(), Close::hide);
    EXPECT_EQ(w.state(), State::hidden);
    EXPECT_FALSE(w.quitting());
    w.shown();
    EXPECT_EQ(w.state(), State::shown);
    EXPECT_EQ(w.closeRequested(), Close::hide);
}

TEST(WindowLifecycle, QuitDestroysAtOnce) {
    WindowLifecycle w;
    w.shown();
    w.quit();
    EXPECT_TRUE(w.quitting());
    EXPECT_EQ(w.state(), State::destroyed);
    w.shown();  // nothing revives a destroyed window
    EXPECT_EQ(w.state(), State::destroyed);
}

TEST(WindowLifecycle, SessionEndQueryMakesTheNextCloseFinal) {
    WindowLifecycle w;
    w.shown();
    EXPECT_TRUE(w.sessionEndQueried());
    EXPECT_TRUE(w.quitting());
    EXPECT_EQ(w.state(), State::shown);  // a cancelled log-off leaves the window as it was
    EXPECT_EQ(w.closeRequested(), Close::destroy);
    EXPECT_EQ(w.state(), State::destroyed);
    EXPECT_TRUE(w.quitting());
}

// The tray tells whether an icon is registered; it is asked at each close, not remembered.
TEST(WindowLifecycle, CloseQuitsWhileNoTrayIconCanBringTheWindowBack) {
    bool iconRegistered = false;
    int asked = 0;
    WindowLifecycle w;
    w.setHideOnClose([&] {
        ++asked;
        return iconRegistered;
    });
    w.shown();

    iconRegistered = true;
    EXPECT_EQ(w.closeRequested(), Close::hide);
    EXPECT_EQ(w.state(), State::hidden);
    EXPECT_FALSE(w.quitting());
    w.shown();

    iconRegistered = false;  // the tray host went away
    EXPECT_EQ(w.closeRequested(), Close::destroy);
    EXPECT_EQ(w.state(), State::destroyed);
    EXPECT_TRUE(w.quitting());
    EXPECT_EQ(asked, 2);

    iconRegistered = true;  // quitting is final: an icon coming back changes nothing
    EXPECT_EQ(w.closeRequested(), Close::destroy);
    w.shown();
    EXPECT_EQ(w.state(), State::destroyed);
}

TEST(WindowLifecycle, QuittingDecidesBeforeTheTrayIsAsked) {
    int asked = 0;
    WindowLifecycle w;
    w.setHideOnClose([&] {
        ++asked;
        return true;
    });
    w.shown();
    w.sessionEndQueried();
    EXPECT_EQ(w.closeRequested(), Close::destroy);
    EXPECT_EQ(asked, 0);
}

}  // namespace
}  // namespace zephra::host
