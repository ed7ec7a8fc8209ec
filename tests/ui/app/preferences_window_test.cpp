// The Preferences window on the test display with real files and the real web engine: the
// login entry it writes, what its rows store, clearing the site data, and how it is used
// without a mouse.
#include "app/preferences/preferences_window.h"

#include <gtest/gtest.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/settings.h>
#include <gtkmm/stylecontext.h>
#include <gtkmm/dropdown.h>
#include <gtkmm/entry.h>
#include <gtkmm/messagedialog.h>
#include <gtkmm/stack.h>
#include <gtkmm/switch.h>

#include <cstdlib>
#include <filesystem>

#include "app/permissions/site_permissions_window.h"
#include "app/preferences/autostart_entry.h"
#include "plugins/preferences/preference_store.h"
#include "app/preferences/preferences_style.h"
#include "app/theme/application_theme.h"
#include "app/theme/theme_controller.h"
#include "app/theme/theme_stylesheet.h"
#include "plugins/web_view/webkit_web_view_facility.h"
#include "tests/support/captured_log.h"
#include "tests/support/gtk_pump.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_http_server.h"
#include "tests/support/widget_lookup.h"
#include "tests/support/xtest_input.h"

// Last: Xlib's macros (None, Status) would break the headers above.
#include <X11/keysym.h>
#include <gdk/x11/gdkx.h>

namespace zephra::app {
namespace {

using Json = nlohmann::ordered_json;
using testing::findLabel;
using testing::findWidget;
using testing::pumpUntil;
using testing::readFile;
using testing::TempDir;

// The space in the path is what the Exec quoting test checks.
constexpr const char* program = "/opt/Zephra AI/zephra-ai";

// The control at the end of the row labelled `label`.
template <typename Control>
Control* control(Gtk::Widget& root, const std::string& label) {
    auto* title = findLabel(root, label);
    if (!title) return nullptr;
    auto* row = title->get_parent()->get_parent();
    return dynamic_cast<Control*>(row->get_last_child());
}

std::string entryExec(const std::string& path) {
    const auto text = readFile(path);
    // The search text begins with a newline, so an Exec line at the very start is not found; 6 is
    // the length of "\nExec=". The value runs to the next newline, and a missing Exec line gives
    // "".
    const auto at = text.find("\nExec=");
    return at == std::string::npos ? "" : text.substr(at + 6, text.find('\n', at + 1) - at - 6);
}

// Runs desktop-file-validate from PATH and waits for it: -1 if it could not be started, 0 if it
// exits successfully, 1 otherwise.
int desktopFileValidate(const std::string& path) {
    gchar* argv[] = {const_cast<gchar*>("desktop-file-validate"), const_cast<gchar*>(path.c_str()), nullptr};
    gint status = -1;
    if (!g_spawn_sync(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, nullptr, &status, nullptr)) return -1;
    return g_spawn_check_wait_status(status, nullptr) ? 0 : 1;
}

struct PreferencesWindowTest : ::testing::Test {
    // One profile directory for the whole suite, made in SetUpTestSuite.
    static inline TempDir* profile = nullptr;
    TempDir dir;
    std::string storePath = dir.file("zephra-ai/preferences.json");
    std::string entryPath = dir.file("autostart/ai.zephra.ZephraAI.desktop");
    std::unique_ptr<plugins::web_view::WebViewFacility> facility;
    std::unique_ptr<plugins::PreferenceStore> store;
    std::unique_ptr<UserPreferences> preferences;
    std::unique_ptr<PermissionStore> permissions;
    std::unique_ptr<SitePermissionsWindow> sites;  // the application menu's window
    std::unique_ptr<PreferencesWindow> window;
    bool trayShown = true;

    static void SetUpTestSuite() {
        profile = new TempDir;  // the web data of this process, before the first view
        // HOME and both XDG directories point at the profile, so the web engine's data and cache
        // for this process go to the temporary directory.
        for (const char* var : {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) setenv(var, profile->path().c_str(), 1);
    }

    void SetUp() override {
        // Each test gets a new facility and a preference file of its own in its own temporary
        // directory.
        facility = plugins::web_view::createWebKitWebViewFacility();
        store = std::make_unique<plugins::PreferenceStore>(plugins::PreferenceStore::open(storePath));
        preferences = std::make_unique<UserPreferences>(store.get());
        permissions = std::make_unique<PermissionStore>(store.get());
        // The tray check reads trayShown each time it is called; the downloads folder and the
        // clock are fixed, so stored times come from 1700000000.
        PreferencesContext context{*preferences, facility->engineSettings(), [this] { return trayShown; }, entryPath, program,
                                   [] { return std::string("/home/someone/Downloads"); }, [] { return std::int64_t{1700000000}; }};
        // The fixture's sites pointer is passed on, so tests can inspect the window that is shown
        // and see whether the same one comes back.
        context.showSitePermissions = [this](Gtk::Widget& near) { showSitePermissionsWindow(sites, near, *permissions); };
        window = std::make_unique<PreferencesWindow>(std::move(context));
        window->open(nullptr);
        // Rows are looked up only after the window is mapped.
        ASSERT_TRUE(pumpUntil([&] { return window->get_mapped(); }));
    }
    void TearDown() override {
        // The permissions window is destroyed before the preferences window it was opened over.
        if (sites) sites->destroy();
        window->destroy();
    }

    // Reads the file from disk each time, so checks see what was written, not what is in memory.
    Json stored() { return Json::parse(readFile(storePath)); }
};

TEST_F(PreferencesWindowTest, TheLoginSwitchWritesAValidEntryThatStartsThisProgramAndRemovesIt) {
    auto* atLogin = control<Gtk::Switch>(*window, "Start Zephra AI when you log in");
    auto* inTray = control<Gtk::Switch>(*window, "Start in the tray");
    ASSERT_TRUE(atLogin && inTray);
    EXPECT_FALSE(atLogin->get_active());

    // Switching on writes the entry at once; the validator's output goes with a failure.
    atLogin->set_active(true);
    ASSERT_TRUE(std::filesystem::exists(entryPath));
    EXPECT_EQ(desktopFileValidate(entryPath), 0) << readFile(entryPath);
    // The path has a space: quoted as desktop entries quote, so it stays one argument.
    EXPECT_EQ(entryExec(entryPath), "\"/opt/Zephra AI/zephra-ai\"");

    // Starting in the tray goes into the entry's environment, never its arguments.
    inTray->set_active(true);
    EXPECT_EQ(entryExec(entryPath), "env ZEPHRA_START_IN_TRAY=1 \"/opt/Zephra AI/zephra-ai\"");
    EXPECT_EQ(desktopFileValidate(entryPath), 0) << readFile(entryPath);
    EXPECT_EQ(stored()["zephra.startup.start_in_tray"], true);

    atLogin->set_active(false);
    // Switching off removes the file rather than disabling it.
    EXPECT_FALSE(std::filesystem::exists(entryPath));
    // The tray choice stays for the next time the entry is made.
    atLogin->set_active(true);
    EXPECT_EQ(entryExec(entryPath), "env ZEPHRA_START_IN_TRAY=1 \"/opt/Zephra AI/zephra-ai\"");
}

TEST_F(PreferencesWindowTest, StartingInTheTrayIsOfferedOnlyWhileATrayShowsTheIcon) {
    // The tray check is read when the window opens, so the test closes it, changes trayShown, and
    // opens it again.
    EXPECT_TRUE(control<Gtk::Switch>(*window, "Start in the tray")->get_sensitive());
    window->close();
    trayShown = false;
    window->open(nullptr);
    EXPECT_FALSE(control<Gtk::Switch>(*window, "Start in the tray")->get_sensitive());
}

TEST_F(PreferencesWindowTest, RowsStoreTheirChoiceAndRefuseWhatCannotBe) {
    control<Gtk::Switch>(*window, "Keep running in the tray when the window is closed")->set_active(false);
    control<Gtk::Switch>(*window, "Reopen the tabs from last time")->set_active(false);
    control<Gtk::Switch>(*window, "Ask where to save each file")->set_active(true);
    control<Gtk::Switch>(*window, "Show notifications")->set_active(false);
    // Index 1 stores 3600 seconds past the fixed clock, 1700000000 + 3600, which is checked below.
    control<Gtk::DropDown>(*window, "Do not disturb")->set_selected(1);
    // Index 2 is stored as "manual".
    control<Gtk::DropDown>(*window, "Proxy")->set_selected(2);
    auto* http = control<Gtk::Entry>(*window, "HTTP proxy");
    ASSERT_TRUE(http);
    // Enter in the field.
    const auto enter = [http] { g_signal_emit_by_name(http->gobj(), "activate"); };
    // 99999 is above 65535, the highest TCP port, so the field is marked with the error class; the
    // padded value is accepted and stored without its spaces.
    http->set_text("proxy.example:99999");
    enter();
    EXPECT_TRUE(http->has_css_class("error"));
    http->set_text(" proxy.example:3128 ");
    enter();
    EXPECT_FALSE(http->has_css_class("error"));
    // Index 2 is stored as "off".
    control<Gtk::DropDown>(*window, "Hardware acceleration")->set_selected(2);
    control<Gtk::Switch>(*window, "Developer tools")->set_active(true);

    const auto file = stored();
    EXPECT_EQ(file["zephra.window.keep_running_in_tray"], false);
    EXPECT_EQ(file["zephra.tabs.reopen"], false);
    EXPECT_EQ(file["zephra.downloads.ask_where_to_save"], true);
    EXPECT_EQ(file["zephra.notifications.show"], false);
    EXPECT_EQ(file["zephra.notifications.do_not_disturb_until"], 1700000000 + 3600);
    EXPECT_EQ(file["zephra.proxy.mode"], "manual");
    EXPECT_EQ(file["zephra.proxy.http"], "proxy.example:3128");
    EXPECT_EQ(file["zephra.advanced.hardware_acceleration"], "off");
    EXPECT_EQ(file["zephra.advanced.developer_tools"], true);

    // Opened again, the rows show what is stored.
    window->close();
    // Opening again builds the rows from the store, so they show the stored values.
    window->open(nullptr);
    EXPECT_FALSE(control<Gtk::Switch>(*window, "Keep running in the tray when the window is closed")->get_active());
    EXPECT_TRUE(control<Gtk::Switch>(*window, "Ask where to save each file")->get_active());
    EXPECT_EQ(control<Gtk::DropDown>(*window, "Do not disturb")->get_selected(), 1u);
    EXPECT_EQ(control<Gtk::Entry>(*window, "HTTP proxy")->get_text(), "proxy.example:3128");
    EXPECT_EQ(control<Gtk::DropDown>(*window, "Hardware acceleration")->get_selected(), 2u);
}

TEST_F(PreferencesWindowTest, EveryControlOfEverySectionHasAName) {
    // Each stack page is one section; its title is kept both for the failure message and for the
    // order checked at the end.
    auto* stack = testing::findByType<Gtk::Stack>(*window);
    ASSERT_TRUE(stack);
    std::vector<std::string> sections;
    for (auto* page = stack->get_first_child(); page; page = page->get_next_sibling()) {
        sections.push_back(stack->get_page(*page)->get_title());
        findWidget(*page, [&](Gtk::Widget& widget) {
            // A drop-down's own parts (its button, its list's search field) are named by it.
            const bool isControl = dynamic_cast<Gtk::Switch*>(&widget) || dynamic_cast<Gtk::DropDown*>(&widget) ||
                                   dynamic_cast<Gtk::Entry*>(&widget) || dynamic_cast<Gtk::CheckButton*>(&widget) ||
                                   dynamic_cast<Gtk::Button*>(&widget);
            // True for any widget inside a drop-down other than the drop-down itself.
            const bool partOfDropDown = !dynamic_cast<Gtk::DropDown*>(&widget) && widget.get_ancestor(GTK_TYPE_DROP_DOWN);
            if (isControl && !partOfDropDown) {
                // Checks that the control has an accessible label property set.
                EXPECT_TRUE(gtk_test_accessible_has_property(GTK_ACCESSIBLE(widget.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL))
                    << G_OBJECT_TYPE_NAME(widget.gobj()) << " in " << sections.back();
            }
            // The callback returns false for every widget it visits.
            return false;
        });
    }
    EXPECT_EQ(sections, (std::vector<std::string>{"Start-up", "Window", "Tabs", "Downloads", "Notifications", "Spelling",
                                                   "Network", "Privacy", "Advanced"}));
}

TEST_F(PreferencesWindowTest, EscapeClosesIt) {
    // Escape is sent as a real key press through XTest, so the window has to be active to get it.
    Display* display = gdk_x11_display_get_xdisplay(window->get_display()->gobj());
    window->present();
    ASSERT_TRUE(pumpUntil([&] { return window->is_active(); }));
    testing::fakeKeys(display, {}, XK_Escape);
    EXPECT_TRUE(pumpUntil([&] { return !window->get_visible(); }));
}

TEST_F(PreferencesWindowTest, ClearingSiteDataAfterTheConfirmationRemovesTheCookie) {
    testing::TestHttpServer server;
    // The cookie lives for an hour; the /check request then shows whether the engine sent it.
    server.route("/set", testing::TestHttpServer::Response{200, "<title>set</title>", {{"Set-Cookie", "session=1; Path=/; Max-Age=3600"}}});
    server.page("/check", "<title>check</title>");
    int loads = 0;
    plugins::web_view::WebViewEvents events;
    events.onLoadStop = [&](plugins::web_view::WebViewController&, const std::string&) { ++loads; };
    plugins::web_view::WebViewController* view = nullptr;
    events.onCreated = [&](plugins::web_view::WebViewController& created) { view = &created; };
    Gtk::Window page;
    page.set_child(*facility->createView(server.url("/set"), events));
    page.present();
    // Waits for both the first load and onCreated, since view is used next.
    ASSERT_TRUE(pumpUntil([&] { return loads == 1 && view; }));
    view->loadUrl(server.url("/check"));
    ASSERT_TRUE(pumpUntil([&] { return loads == 2; }));
    // The cookie is there before clearing, so its absence after clearing means something.
    ASSERT_EQ(server.requests().back().headers.at("cookie"), "session=1") << "the page did not keep its cookie";

    testing::CapturedLog log;
    auto* clear = testing::findButton(*window, "Clear Cookies and Site Data\u2026");
    ASSERT_TRUE(clear);
    // Emitting clicked stands for a click without moving the pointer.
    g_signal_emit_by_name(clear->gobj(), "clicked");
    Gtk::MessageDialog* confirmation = nullptr;
    // The confirmation is found by scanning the toplevel windows for a visible message dialog.
    ASSERT_TRUE(pumpUntil([&] {
        for (auto* toplevel : Gtk::Window::list_toplevels()) {
            if (auto* dialog = dynamic_cast<Gtk::MessageDialog*>(toplevel); dialog && dialog->get_visible()) confirmation = dialog;
        }
        return confirmation != nullptr;
    }));
    EXPECT_EQ(confirmation->property_text().get_value(), "Clear cookies and site data?");
    const std::string detail = confirmation->property_secondary_text().get_value();
    EXPECT_TRUE(detail.find("signed out") != std::string::npos) << detail;
    confirmation->response(Gtk::ResponseType::ACCEPT);
    // Clearing finishes later, so the test waits for its log line.
    ASSERT_TRUE(pumpUntil([&] { return !log.lines.empty(); }));
    EXPECT_EQ(log.lines, std::vector<std::string>{"[preferences] cleared cookies and site data"});

    // A new request to /check carries no cookie header once the data is cleared.
    view->loadUrl(server.url("/check"));
    ASSERT_TRUE(pumpUntil([&] { return loads == 3; }));
    EXPECT_EQ(server.requests().back().headers.count("cookie"), 0u) << "the cookie was still sent";
    page.destroy();
}

// Privacy's "Site Permissions…" opens the application menu's one window over this one, with
// the remembered decisions; again, it brings the same window back.
TEST_F(PreferencesWindowTest, SitePermissionsOpensTheOneWindowOfTheApplicationMenu) {
    // The remembered camera decision appears in the permissions window as a row for example.com.
    permissions->remember("https://example.com", PermissionKind::camera, Decision::allow);
    ASSERT_TRUE(window->showSection("Privacy"));
    auto* open = testing::findButton(*window, "Site Permissions\u2026");
    ASSERT_TRUE(open);
    g_signal_emit_by_name(open->gobj(), "clicked");
    ASSERT_TRUE(sites);
    ASSERT_TRUE(pumpUntil([&] { return sites->get_mapped(); }));
    // The window is set transient for the preferences window.
    EXPECT_EQ(sites->get_transient_for(), window.get());
    EXPECT_TRUE(findLabel(*sites, "example.com"));
    EXPECT_TRUE(testing::findButton(*sites, resetLabel));

    SitePermissionsWindow* first = sites.get();
    sites->close();
    ASSERT_TRUE(pumpUntil([&] { return !sites->get_visible(); }));
    g_signal_emit_by_name(open->gobj(), "clicked");
    // The second click gives back the same object instead of making a new one.
    EXPECT_EQ(sites.get(), first);
    EXPECT_TRUE(pumpUntil([&] { return sites->get_mapped(); }));
}

// Each section in both themes, for looking at, not for asserting. Run on demand with
//   app_ui_tests --gtest_also_run_disabled_tests --gtest_filter='*PreferencesScreenshot*'
// PNGs go to $ZEPHRA_SCREENSHOT_DIR (default /tmp).
TEST_F(PreferencesWindowTest, DISABLED_PreferencesScreenshotOfEverySection) {
    const char* dir = std::getenv("ZEPHRA_SCREENSHOT_DIR");
    auto css = Gtk::CssProvider::create();
    // A priority one above the application's lets the theme rules loaded here take precedence.
    Gtk::StyleContext::add_provider_for_display(Gdk::Display::get_default(), css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
    // Do not disturb set 1800 seconds past the fixed clock, so that row shows a time in the
    // pictures.
    preferences->set(prefs::doNotDisturbUntil, std::int64_t{1700000000} + 1800);
    for (const auto mode : {ThemeMode::light, ThemeMode::dark}) {
        ThemeController theme;
        theme.apply(std::nullopt, mode);
        css->load_from_data(themeStylesheet(buildApplicationTheme(theme, brightnessOf(mode))) + preferencesStyleRules());
        Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme() = mode == ThemeMode::dark;
        window->close();
        window->open(nullptr);
        for (const char* section : {"Start-up", "Window", "Tabs", "Downloads", "Notifications", "Spelling", "Network", "Privacy", "Advanced"}) {
            ASSERT_TRUE(window->showSection(section));
            // The condition is never true, so this always waits the full 400 ms for drawing to
            // settle.
            pumpUntil([] { return false; }, std::chrono::milliseconds(400));
            std::string name = std::string("preferences-") + section + (mode == ThemeMode::dark ? "-dark" : "-light");
            // Lower-cased names, for example preferences-start-up-dark.png.
            for (char& c : name) c = static_cast<char>(g_ascii_tolower(c));
            const std::string path = std::string(dir ? dir : "/tmp") + "/" + name + ".png";
            Display* display = gdk_x11_display_get_xdisplay(window->get_display()->gobj());
            const auto xid = gdk_x11_surface_get_xid(window->get_surface()->gobj());
            // Raising the window and syncing before ImageMagick's import reads it by its X window
            // id.
            XRaiseWindow(display, xid);
            XSync(display, False);
            const std::string command = "import -window " + std::to_string(xid) + " " + path;
            EXPECT_EQ(std::system(command.c_str()), 0) << command;
        }
    }
    // The dark-theme setting and the extra CSS are global to the display, so both are put back for
    // the tests that follow.
    Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme() = false;
    Gtk::StyleContext::remove_provider_for_display(Gdk::Display::get_default(), css);
}

}  // namespace
}  // namespace zephra::app
