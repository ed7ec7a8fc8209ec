// A page's file field through the desktop's file chooser portal, faked on the private
// session bus: the window it names, who may answer, and a UI thread that never waits on the
// bus.
#include "tests/ui/web_view/web_view_harness.h"

// X11 after gtkmm, whose headers clash with its macros.
#include <gdk/x11/gdkx.h>
#include <gtk/gtk.h>

#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>

#include "plugins/web_view/file_chooser_portal.h"
#include "tests/support/fake_file_chooser_portal.h"
#include "tests/support/temp_dir.h"
#include "tests/support/xtest_input.h"

namespace zephra::testing {
namespace {

using Quirk = FakeFileChooserPortal::Quirk;

// While it lives, every reply this process receives on the session bus is held back until
// the main loop has run once after it came. An asynchronous caller lets the loop run and
// gets its reply; a caller that holds the UI thread waiting for one (a synchronous call)
// keeps its reply away until its own timeout, and fails.
class RepliesWaitForTheMainLoop {
public:
    RepliesWaitForTheMainLoop() : bus_(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)), state_(std::make_shared<State>()) {
        filter_ = g_dbus_connection_add_filter(bus_, &RepliesWaitForTheMainLoop::filter, new std::shared_ptr<State>(state_),
                                               [](gpointer data) { delete static_cast<std::shared_ptr<State>*>(data); });
    }
    ~RepliesWaitForTheMainLoop() {
        {
            std::lock_guard lock(state_->mutex);
            state_->released = true;
        }
        state_->changed.notify_all();
        g_dbus_connection_remove_filter(bus_, filter_);
        g_object_unref(bus_);
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        unsigned long loopRuns = 0;
        bool released = false;
    };

    // In the bus's own thread.
    static GDBusMessage* filter(GDBusConnection*, GDBusMessage* message, gboolean incoming, gpointer data) {
        const auto type = g_dbus_message_get_message_type(message);
        if (!incoming || (type != G_DBUS_MESSAGE_TYPE_METHOD_RETURN && type != G_DBUS_MESSAGE_TYPE_ERROR)) return message;
        const std::shared_ptr<State> state = *static_cast<std::shared_ptr<State>*>(data);
        std::unique_lock lock(state->mutex);
        const unsigned long before = state->loopRuns;
        g_idle_add_full(
            G_PRIORITY_DEFAULT, [](gpointer s) {
                auto* held = static_cast<std::shared_ptr<State>*>(s);
                {
                    std::lock_guard lock((*held)->mutex);
                    ++(*held)->loopRuns;
                }
                (*held)->changed.notify_all();
                return G_SOURCE_REMOVE;
            },
            new std::shared_ptr<State>(state), [](gpointer s) { delete static_cast<std::shared_ptr<State>*>(s); });
        state->changed.wait(lock, [&] { return state->loopRuns > before || state->released; });
        return message;
    }

    GDBusConnection* bus_;
    std::shared_ptr<State> state_;
    guint filter_ = 0;
};

class FileChooserPortalTest : public WebViewTest {
protected:
    FileChooserPortalTest() {
        std::ofstream(chosen_) << "from the portal";
        std::ofstream(chosen_ + ".impostor") << "from an impostor";
        // The field fills the window, so that a click anywhere on it opens the chooser.
        server_.page("/upload", R"(<title>waiting</title>
            <input type=file id=field style="position:fixed;left:0;top:0;width:100vw;height:100vh">
            <script>field.addEventListener('change', async () => {
              document.title = 'chosen: ' + field.files[0].name + ': ' + await field.files[0].text();
            });</script>)");
    }

    std::shared_ptr<RecordedView> openUploadPage() {
        auto view = openView(server_.url("/upload"));
        EXPECT_TRUE(waitForLoadStop(*view));
        // The engine's own dialog would open while the portal is not known yet.
        EXPECT_TRUE(waitFor([] { return plugins::web_view::fileChooserPortalAvailable(); }));
        return view;
    }

    // Clicks the field until the chooser has reached the portal, as a user would click again.
    bool clickUntilAsked(const FakeFileChooserPortal& portal) {
        Display* display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
        for (int attempt = 0; attempt < 10 && portal.calls().empty(); ++attempt) {
            fakeClick(display, 200, 200);
            waitFor([&] { return !portal.calls().empty(); }, 3);
        }
        return !portal.calls().empty();
    }

    // What the page says it got once the change event came.
    std::string pageGot(RecordedView& view) {
        std::string title;
        EXPECT_TRUE(waitFor([&] {
            title = view.controller->title();
            return title.starts_with("chosen: ");
        })) << title;
        return title;
    }

    std::string windowHandle(RecordedView& view) {
        GdkSurface* surface = gtk_native_get_surface(gtk_widget_get_native(view.widget->gobj()));
        char handle[32];
        std::snprintf(handle, sizeof handle, "x11:%lx", static_cast<unsigned long>(gdk_x11_surface_get_xid(surface)));
        return handle;
    }

    TempDir dir_;
    const std::string chosen_ = dir_.file("notes.txt");
};

// Portals read the X11 parent as the window id in hexadecimal; only the portal itself may
// answer the request, however quickly another program on the bus answers on its path.
TEST_F(FileChooserPortalTest, NamesTheWindowAndTakesTheAnswerOfThePortalOnly) {
    FakeFileChooserPortal portal(chosen_, Quirk::impostorAnswersFirst);
    ASSERT_TRUE(portal.owned());
    auto view = openUploadPage();
    ASSERT_TRUE(clickUntilAsked(portal));
    EXPECT_EQ(pageGot(*view), "chosen: notes.txt: from the portal");
    EXPECT_EQ(portal.calls().front().parentWindow, windowHandle(*view));
}

// Older portals make their request object at a path of their own and say so in the reply.
TEST_F(FileChooserPortalTest, FollowsTheRequestPathThePortalReturns) {
    FakeFileChooserPortal portal(chosen_, Quirk::ownRequestPath);
    ASSERT_TRUE(portal.owned());
    auto view = openUploadPage();
    ASSERT_TRUE(clickUntilAsked(portal));
    EXPECT_EQ(pageGot(*view), "chosen: notes.txt: from the portal");
}

TEST_F(FileChooserPortalTest, AskingThePortalNeverHoldsTheUiThread) {
    FakeFileChooserPortal portal(chosen_);
    ASSERT_TRUE(portal.owned());
    auto view = openUploadPage();
    RepliesWaitForTheMainLoop paced;
    ASSERT_TRUE(clickUntilAsked(portal)) << "the chooser never reached the portal";
    EXPECT_EQ(pageGot(*view), "chosen: notes.txt: from the portal");
}

}  // namespace
}  // namespace zephra::testing
