#include "app/support/observable.h"

#include <gtest/gtest.h>

namespace zephra::app {
namespace {

struct Counter : Observable {
    void bump() { notifyListeners(); }
};

TEST(Observable, ListenersMayRemoveThemselvesAndOthersWhileNotified) {
    Counter c;
    std::vector<std::string> calls;
    Observable::ListenerId second = 0;
    Observable::ListenerId first = c.addListener([&] {
        calls.push_back("first");
        c.removeListener(first);
        c.removeListener(second);  // removed before its turn: skipped
    });
    second = c.addListener([&] { calls.push_back("second"); });
    c.addListener([&] { calls.push_back("third"); });
    c.bump();
    c.bump();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third", "third"}));
}

}  // namespace
}  // namespace zephra::app
