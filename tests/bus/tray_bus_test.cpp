// The tray facility on the private session bus, seen by a fake watcher and a fake tray host
// that speak the real protocols.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "plugins/tray/tray_icon.h"
#include "tests/support/fake_status_notifier_watcher.h"
#include "tests/support/fake_tray_host.h"
#include "tests/support/gtk_pump.h"

namespace zephra::plugins::tray {
namespace {

using testing::FakeStatusNotifierWatcher;
using testing::FakeTrayHost;
using testing::IconImage;
using testing::pumpPending;
using testing::pumpUntil;

constexpr const char* lightIcon = "assets/tray_icon_light.ico";
constexpr const char* darkIcon = "assets/tray_icon_dark.ico";

// The art as a tray host must receive it: A, R, G, B bytes per pixel, read independently
// of the facility from the source PNG.
IconImage artPixels(const std::string& name, int size) {
    const std::string file = std::string(ZEPHRA_SOURCE_ASSETS) + "/tray/" + name + "-" + std::to_string(size) + ".png";
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(file.c_str(), nullptr);
    IconImage image;
    if (!pixbuf) return image;
    image.width = gdk_pixbuf_get_width(pixbuf);
    image.height = gdk_pixbuf_get_height(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf), channels = gdk_pixbuf_get_n_channels(pixbuf);
    const guint8* pixels = gdk_pixbuf_read_pixels(pixbuf);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const guint8* p = pixels + y * stride + x * channels;
            image.argb.insert(image.argb.end(), {channels == 4 ? p[3] : guint8(255), p[0], p[1], p[2]});
        }
    }
    g_object_unref(pixbuf);
    return image;
}

const IconImage* sized(const std::vector<IconImage>& images, int size) {
    for (const IconImage& image : images) {
        if (image.width == size && image.height == size) return &image;
    }
    return nullptr;
}

class TrayBusTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(g_getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr) << "run under dbus-run-session"; }

    void createTray(uid_t menuUser = ::getuid()) {
        tray = createStatusNotifierTray({"ai.zephra.ZephraAI", "Zephra AI", ZEPHRA_BUILD_ASSETS,
                                         [this](const std::string& line) { logLines.push_back(line); }, menuUser});
        tray->setListener([this](const TrayEvent& event) { events.push_back(event); });
        tray->setRegisteredListener([this](bool registered) { registeredChanges.push_back(registered); });
    }

    std::optional<std::string> setIcon(const std::string& name) {
        bool done = false;
        std::optional<std::string> error;
        tray->setIcon(name, [&](std::optional<std::string> e) {
            error = std::move(e);
            done = true;
        });
        EXPECT_TRUE(pumpUntil([&] { return done; }));
        return error;
    }

    std::vector<std::int32_t> setMenu(const std::vector<MenuItem>& items) {
        bool done = false;
        std::vector<std::int32_t> ids;
        tray->setContextMenu(items, [&](std::vector<std::int32_t> given, std::optional<std::string> error) {
            EXPECT_FALSE(error) << *error;
            ids = std::move(given);
            done = true;
        });
        EXPECT_TRUE(pumpUntil([&] { return done; }));
        return ids;
    }

    // Starts a watcher, shows the light icon and connects a host to the registered item.
    void startRegistered(uid_t menuUser = ::getuid()) {
        ASSERT_TRUE(watcher.start());
        createTray(menuUser);
        ASSERT_EQ(setIcon(lightIcon), std::nullopt);
        ASSERT_TRUE(watcher.waitForItems(1));
        ASSERT_TRUE(pumpUntil([&] { return tray->registered(); }));
        host = std::make_unique<FakeTrayHost>(watcher.items().at(0));
        ASSERT_TRUE(host->connected()) << host->lastError();
    }

    bool waitForEvents(std::size_t count) {
        return pumpUntil([&] { return events.size() >= count; });
    }

    FakeStatusNotifierWatcher watcher;
    std::unique_ptr<HostTrayIcon> tray;
    std::unique_ptr<FakeTrayHost> host;
    std::vector<TrayEvent> events;
    std::vector<bool> registeredChanges;
    std::vector<std::string> logLines;
};

TEST_F(TrayBusTest, RegistersItsOwnBusNameWithTheWatcher) {
    startRegistered();
    const std::string prefix = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-";
    const std::string service = watcher.items().at(0).service;
    EXPECT_EQ(service.rfind(prefix, 0), 0u) << service;
    EXPECT_GT(service.size(), prefix.size());
    EXPECT_EQ(registeredChanges, std::vector<bool>{true});
    EXPECT_EQ(logLines, std::vector<std::string>{"[tray] the icon is in the desktop's tray"});
}

TEST_F(TrayBusTest, PublishesEveryItemAndMenuProperty) {
    startRegistered();
    const struct {
        const char* name;
        const char* value;
    } strings[] = {{"Category", "ApplicationStatus"}, {"Id", "ai.zephra.ZephraAI"}, {"Title", "Zephra AI"},
                   {"Status", "Active"}, {"IconName", ""}, {"OverlayIconName", ""}, {"AttentionIconName", ""}};
    for (const auto& expected : strings) {
        EXPECT_EQ(host->stringProperty(expected.name), expected.value) << expected.name;
    }
    EXPECT_EQ(host->boolProperty("ItemIsMenu"), false);
    auto menu = host->itemProperty("Menu");
    ASSERT_TRUE(menu && g_variant_is_of_type(menu.get(), G_VARIANT_TYPE_OBJECT_PATH));
    EXPECT_STRNE(g_variant_get_string(menu.get(), nullptr), "/");
    auto windowId = host->itemProperty("WindowId");
    ASSERT_TRUE(windowId && g_variant_is_of_type(windowId.get(), G_VARIANT_TYPE_INT32));
    auto toolTip = host->itemProperty("ToolTip");
    ASSERT_TRUE(toolTip && g_variant_is_of_type(toolTip.get(), G_VARIANT_TYPE("(sa(iiay)ss)")));
    EXPECT_TRUE(host->pixmapProperty("OverlayIconPixmap").empty());

    std::vector<std::string> names = host->itemPropertyNames();
    for (const char* name : {"Category", "Id", "Title", "Status", "WindowId", "IconName", "IconPixmap", "OverlayIconPixmap",
                             "ToolTip", "ItemIsMenu", "Menu"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    }

    auto version = host->menuProperty("Version");
    ASSERT_TRUE(version && g_variant_is_of_type(version.get(), G_VARIANT_TYPE_UINT32));
    EXPECT_GE(g_variant_get_uint32(version.get()), 2u);
    auto status = host->menuProperty("Status");
    ASSERT_TRUE(status && g_variant_is_of_type(status.get(), G_VARIANT_TYPE_STRING));
    EXPECT_STREQ(g_variant_get_string(status.get(), nullptr), "normal");
}

TEST_F(TrayBusTest, IconPixmapIsTheArtAtEveryTraySizeInNetworkOrderArgb) {
    startRegistered();
    const std::vector<IconImage> pixmaps = host->pixmapProperty("IconPixmap");
    for (int size : {16, 22, 24, 32, 48}) EXPECT_NE(sized(pixmaps, size), nullptr) << size;
    const IconImage* icon = sized(pixmaps, 22);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->argb, artPixels("tray_icon_light", 22).argb);
    // A pixel inside the Z's lower bar: opaque, the glyph's near-white on its slate tile, alpha first.
    const std::size_t bar = (17 * 22 + 10) * 4;
    EXPECT_EQ(std::vector<std::uint8_t>(icon->argb.begin() + bar, icon->argb.begin() + bar + 4),
              (std::vector<std::uint8_t>{0xff, 0xf8, 0xfa, 0xfc}));
    EXPECT_EQ(icon->argb[(21 * 22) * 4], 0) << "the tile's rounded bottom-left corner is transparent";
}

// WCAG's relative luminance of an sRGB colour.
double luminance(double r, double g, double b) {
    const auto linear = [](double c) {
        c /= 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

// The published pixel at (x, y) laid over a panel of one grey level, as the panel shows it.
double shownLuminance(const IconImage& icon, int x, int y, double panel) {
    const std::size_t at = (static_cast<std::size_t>(y) * icon.width + x) * 4;
    const double alpha = icon.argb[at] / 255.0;
    const auto over = [&](int channel) { return icon.argb[at + channel] * alpha + panel * (1 - alpha); };
    return luminance(over(1), over(2), over(3));
}

// The panel's colour is not known on Linux (GNOME's and waybar's bars are dark whatever the
// theme), so either icon must read on black and on white: the glyph (the Z's lower bar)
// against what is right beside it (a point in the Z's open left side) at 3:1 or more.
TEST_F(TrayBusTest, BothIconsAreLegibleOnABlackAndOnAWhitePanel) {
    startRegistered();
    for (const char* name : {lightIcon, darkIcon}) {
        if (name == darkIcon) {
            const int before = host->signalCount("NewIcon");
            ASSERT_EQ(setIcon(darkIcon), std::nullopt);
            ASSERT_TRUE(host->waitForSignal("NewIcon", before));
        }
        const std::vector<IconImage> pixmaps = host->pixmapProperty("IconPixmap");
        const IconImage* icon = sized(pixmaps, 48);
        ASSERT_NE(icon, nullptr);
        for (double panel : {0.0, 255.0}) {
            const double glyph = shownLuminance(*icon, 20, 37, panel), beside = shownLuminance(*icon, 11, 27, panel);
            const double ratio = (std::max(glyph, beside) + 0.05) / (std::min(glyph, beside) + 0.05);
            EXPECT_GE(ratio, 3.0) << name << " on a panel of grey " << panel;
        }
    }
}

TEST_F(TrayBusTest, ChangingTheIconSendsNewIconAndTheOtherArt) {
    startRegistered();
    const int before = host->signalCount("NewIcon");
    ASSERT_EQ(setIcon(darkIcon), std::nullopt);
    ASSERT_TRUE(host->waitForSignal("NewIcon", before));
    const std::vector<IconImage> pixmaps = host->pixmapProperty("IconPixmap");
    const IconImage* icon = sized(pixmaps, 22);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->argb, artPixels("tray_icon_dark", 22).argb);
    EXPECT_NE(icon->argb, artPixels("tray_icon_light", 22).argb);
}

TEST_F(TrayBusTest, AnIconWithoutFilesFailsAndLeavesTheIconAsItWas) {
    startRegistered();
    for (const char* name : {"assets/tray_icon_sepia.ico", "assets/../tray/tray_icon_light.ico", "tray_icon_light.ico",
                             "assets/tray_icon_light.png", "assets/.ico", ""}) {
        const auto error = setIcon(name);
        EXPECT_TRUE(error.has_value()) << name;
    }
    EXPECT_NE(setIcon("assets/tray_icon_sepia.ico").value_or("").find("tray_icon_sepia-16.png"), std::string::npos);
    EXPECT_EQ(host->signalCount("NewIcon"), 0);
    const std::vector<IconImage> pixmaps = host->pixmapProperty("IconPixmap");
    ASSERT_NE(sized(pixmaps, 22), nullptr);
    EXPECT_EQ(sized(pixmaps, 22)->argb, artPixels("tray_icon_light", 22).argb);
}

TEST_F(TrayBusTest, NothingIsOnTheBusBeforeTheFirstIcon) {
    ASSERT_TRUE(watcher.start());
    createTray();
    const auto ids = setMenu({{"show", "Show Zephra AI", true}});
    pumpPending();
    EXPECT_TRUE(watcher.items().empty());
    EXPECT_FALSE(tray->registered());
    ASSERT_EQ(setIcon(lightIcon), std::nullopt);
    ASSERT_TRUE(watcher.waitForItems(1));
    ASSERT_TRUE(pumpUntil([&] { return tray->registered(); }));
    // One registration in all: none was made for the menu alone, however late it came.
    EXPECT_EQ(watcher.registrations(), 1);
    EXPECT_EQ(registeredChanges, std::vector<bool>{true});
    FakeTrayHost late(watcher.items().at(0));
    const auto layout = late.menuLayout();
    ASSERT_TRUE(layout);
    ASSERT_EQ(layout->entries.size(), 1u);
    EXPECT_EQ(layout->entries[0].id, ids.at(0));
}

TEST_F(TrayBusTest, ClicksOnTheIconReachTheListener) {
    startRegistered();
    const struct {
        const char* method;
        TrayEvent::Kind kind;
    } clicks[] = {{"Activate", TrayEvent::Kind::leftButtonDown},
                  {"SecondaryActivate", TrayEvent::Kind::leftButtonDown},
                  {"ContextMenu", TrayEvent::Kind::rightButtonDown}};
    for (const auto& click : clicks) {
        events.clear();
        ASSERT_TRUE(host->callItem(click.method, g_variant_new("(ii)", 10, 20))) << host->lastError();
        ASSERT_TRUE(waitForEvents(1)) << click.method;
        EXPECT_EQ(events[0].kind, click.kind) << click.method;
    }
    // Scrolling means nothing: judged after a click sent behind it has arrived.
    events.clear();
    EXPECT_TRUE(host->callItem("Scroll", g_variant_new("(is)", 120, "vertical")));
    ASSERT_TRUE(host->activate());
    ASSERT_TRUE(waitForEvents(1));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, TrayEvent::Kind::leftButtonDown);

    bool popped = false;
    tray->popUpContextMenu([&](std::optional<std::string> error) { popped = !error; });
    EXPECT_TRUE(pumpUntil([&] { return popped; }));
}

TEST_F(TrayBusTest, AnActivationTokenFromTheHostIsKeptForOneTake) {
    startRegistered();
    ASSERT_TRUE(host->callItem("ProvideXdgActivationToken", g_variant_new("(s)", "token-1")));
    ASSERT_TRUE(host->activate());
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_EQ(tray->takeActivationToken(), "token-1");
    EXPECT_EQ(tray->takeActivationToken(), std::nullopt);
}

TEST_F(TrayBusTest, LayoutListsTheItemsWithTheirLabelsAndFreshIds) {
    startRegistered();
    const std::vector<MenuItem> items = {{"show", "Show Zephra AI", true},
                                         {"mcp", "Install Zephra MCP\u2026", true},
                                         {"settings", "Server Base URL\u2026", false},
                                         {"quit", "Quit Zephra AI", true}};
    const int updatesBefore = host->signalCount("LayoutUpdated");
    const auto ids = setMenu(items);
    ASSERT_EQ(ids.size(), items.size());
    ASSERT_TRUE(host->waitForSignal("LayoutUpdated", updatesBefore));

    auto layout = host->menuLayout();
    ASSERT_TRUE(layout) << host->lastError();
    ASSERT_EQ(layout->entries.size(), items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(layout->entries[i].id, ids[i]);
        EXPECT_EQ(layout->entries[i].label, items[i].label);
        EXPECT_EQ(layout->entries[i].type, "standard");
        EXPECT_EQ(layout->entries[i].enabled, items[i].enabled);
        EXPECT_TRUE(layout->entries[i].visible);
    }

    // A new menu gets new ids, never one of the earlier ones; the revision moves on.
    const auto again = setMenu(items);
    for (std::int32_t id : again) EXPECT_EQ(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
    auto next = host->menuLayout();
    ASSERT_TRUE(next);
    EXPECT_GT(next->revision, layout->revision);
    EXPECT_EQ(next->entries.at(0).id, again.at(0));
    auto label = host->callMenu("GetProperty", g_variant_new("(is)", again.at(1), "label"));
    ASSERT_TRUE(label) << host->lastError();
    GVariant* value = nullptr;
    g_variant_get(label.get(), "(v)", &value);
    EXPECT_STREQ(g_variant_get_string(value, nullptr), "Install Zephra MCP\u2026");
    g_variant_unref(value);
    EXPECT_FALSE(host->callMenu("GetProperty", g_variant_new("(is)", ids.at(1), "label")));
}

TEST_F(TrayBusTest, ClickedMenuItemsReachTheListenerWithTheirIds) {
    startRegistered();
    const auto ids = setMenu({{"show", "Show Zephra AI", true}, {"off", "Disabled", false}, {"quit", "Quit Zephra AI", true}});
    ASSERT_EQ(ids.size(), 3u);

    ASSERT_TRUE(host->clicked(ids[2])) << host->lastError();
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_EQ(events[0].kind, TrayEvent::Kind::menuItemChosen);
    EXPECT_EQ(events[0].menuItemId, ids[2]);

    events.clear();
    const auto errors = host->clickedGroup({ids[0], 999999});
    ASSERT_TRUE(errors) << host->lastError();
    EXPECT_EQ(*errors, std::vector<std::int32_t>{999999});
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_EQ(events[0].menuItemId, ids[0]);

    // Neither a disabled item, nor an unknown one, nor other events choose anything.
    events.clear();
    EXPECT_TRUE(host->clicked(ids[1]));
    EXPECT_FALSE(host->clicked(999999));
    EXPECT_FALSE(host->clickedGroup({999999}));
    EXPECT_TRUE(host->callMenu("Event", g_variant_new("(isvu)", ids[0], "hovered", g_variant_new_int32(0), 0u)));
    EXPECT_TRUE(host->callMenu("AboutToShow", g_variant_new("(i)", 0)));
    // Judged once a real click sent after them has arrived.
    ASSERT_TRUE(host->clicked(ids[0]));
    ASSERT_TRUE(waitForEvents(1));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].menuItemId, ids[0]);
}

// The bus daemon names the user of every caller; a menu that belongs to another user (here:
// one that takes clicks only from a uid the test's connection does not have) refuses them.
TEST_F(TrayBusTest, MenuClicksFromAnotherUserAreRefused) {
    startRegistered(::getuid() + 1);
    const auto ids = setMenu({{"show", "Show Zephra AI", true}, {"quit", "Quit Zephra AI", true}});
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_FALSE(host->clicked(ids[1]));
    EXPECT_NE(host->lastError().find("AccessDenied"), std::string::npos) << host->lastError();
    EXPECT_FALSE(host->clickedGroup({ids[0], ids[1]}));
    EXPECT_NE(host->lastError().find("AccessDenied"), std::string::npos) << host->lastError();
    // Reading the menu stays open to the tray host, whoever it runs as.
    EXPECT_TRUE(host->menuLayout());
    // Judged once a click on the icon, which any caller may send, has arrived after them.
    ASSERT_TRUE(host->activate());
    ASSERT_TRUE(waitForEvents(1));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, TrayEvent::Kind::leftButtonDown);
}

TEST_F(TrayBusTest, OverlayAppearsAndClears) {
    startRegistered();
    // Half-transparent red, premultiplied as cairo keeps it.
    ArgbImage badge{16, 16, std::vector<std::uint32_t>(256, 0x80800000u)};
    badge.premultipliedPixels[0] = 0;
    int before = host->signalCount("NewOverlayIcon");
    tray->setOverlay(badge);
    ASSERT_TRUE(host->waitForSignal("NewOverlayIcon", before));
    auto overlay = host->pixmapProperty("OverlayIconPixmap");
    ASSERT_EQ(overlay.size(), 1u);
    EXPECT_EQ(overlay[0].width, 16);
    ASSERT_EQ(overlay[0].argb.size(), 16u * 16u * 4u);
    EXPECT_EQ(std::vector<std::uint8_t>(overlay[0].argb.begin(), overlay[0].argb.begin() + 8),
              (std::vector<std::uint8_t>{0, 0, 0, 0, 0x80, 0xff, 0, 0}));

    before = host->signalCount("NewOverlayIcon");
    tray->clearOverlay();
    ASSERT_TRUE(host->waitForSignal("NewOverlayIcon", before));
    EXPECT_TRUE(host->pixmapProperty("OverlayIconPixmap").empty());
}

TEST_F(TrayBusTest, RegistersAgainWhenTheWatcherRestarts) {
    startRegistered();
    watcher.stop();
    ASSERT_TRUE(pumpUntil([&] { return !tray->registered(); }));
    ASSERT_TRUE(watcher.start());
    ASSERT_TRUE(watcher.waitForItems(1));
    ASSERT_TRUE(pumpUntil([&] { return tray->registered(); }));
    EXPECT_EQ(watcher.registrations(), 2);
    EXPECT_EQ(registeredChanges, (std::vector<bool>{true, false, true}));
    // The icon goes on answering its new host.
    FakeTrayHost again(watcher.items().at(0));
    EXPECT_EQ(again.stringProperty("Title"), "Zephra AI");
}

TEST_F(TrayBusTest, WithoutAWatcherItSaysSoOnceAndRegistersWhenOneStarts) {
    createTray();
    ASSERT_EQ(setIcon(lightIcon), std::nullopt);
    ASSERT_TRUE(pumpUntil([&] { return !logLines.empty(); }));
    pumpPending();
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_EQ(logLines[0].rfind("[tray] ", 0), 0u) << logLines[0];
    EXPECT_FALSE(tray->registered());
    EXPECT_TRUE(registeredChanges.empty());

    ASSERT_TRUE(watcher.start());
    ASSERT_TRUE(watcher.waitForItems(1));
    ASSERT_TRUE(pumpUntil([&] { return tray->registered(); }));
    EXPECT_EQ(registeredChanges, std::vector<bool>{true});
    ASSERT_EQ(logLines.size(), 2u);
    EXPECT_EQ(logLines[1], "[tray] the icon is in the desktop's tray");
}

TEST_F(TrayBusTest, TheItemLeavesTheWatcherWhenTheFacilityGoes) {
    startRegistered();
    host.reset();
    tray.reset();
    EXPECT_TRUE(pumpUntil([&] { return watcher.items().empty(); }));
}

}  // namespace
}  // namespace zephra::plugins::tray
