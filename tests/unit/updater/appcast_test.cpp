#include "plugins/updater/appcast.h"

#include <gtest/gtest.h>

#include <string>

namespace zephra::plugins::updater {
namespace {

std::string feed(const std::string& items) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<rss version=\"2.0\" xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\"><channel>"
           "<title>Zephra AI</title>" +
           items + "</channel></rss>";
}

std::string item(const std::string& version, const std::string& enclosures, const std::string& extra = "") {
    return "<item><title>Zephra AI " + version + "</title><sparkle:version>" + version + "</sparkle:version>" + extra +
           enclosures + "</item>";
}

std::string enclosure(const std::string& os, const std::string& url = "https://dl.example/p") {
    return "<enclosure url=\"" + url + "\" sparkle:os=\"" + os + "\" length=\"10\" type=\"application/x\"/>";
}

TEST(AppcastParseTest, ReadsEveryFieldOfAnItem) {
    const auto items = parseAppcast(feed(
        "<item><title>Zephra AI 1.2.0</title>"
        "<sparkle:version>1.2.0+7</sparkle:version><sparkle:shortVersionString>1.2.0</sparkle:shortVersionString>"
        "<sparkle:releaseNotesLink>https://dl.example/notes/1.2.0.html</sparkle:releaseNotesLink>"
        "<sparkle:minimumSystemVersion>12</sparkle:minimumSystemVersion>"
        "<description><![CDATA[<b>Faster</b> &amp; safer]]></description>"
        "<enclosure url=\"https://dl.example/setup.exe\" sparkle:os=\"windows\" length=\"2048\" type=\"application/octet-stream\" "
        "sparkle:dsaSignature=\"d1\"/>"
        "<enclosure url=\"https://dl.example/z.deb\" sparkle:os=\"linux\" length=\"832\" "
        "type=\"application/vnd.debian.binary-package\" sparkle:dsaSignature=\"MCwC\" sparkle:edSignature=\"q83v\"/>"
        "</item>"));
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 1u);
    const AppcastItem& i = items->front();
    EXPECT_EQ(i.title, "Zephra AI 1.2.0");
    EXPECT_EQ(i.version, "1.2.0+7");
    EXPECT_EQ(i.shortVersion, "1.2.0");
    EXPECT_EQ(i.displayVersion(), "1.2.0");
    EXPECT_EQ(i.releaseNotesLink, "https://dl.example/notes/1.2.0.html");
    EXPECT_EQ(i.minimumSystemVersion, "12");
    EXPECT_EQ(i.description, "<b>Faster</b> &amp; safer");  // CDATA stays as written
    ASSERT_EQ(i.enclosures.size(), 2u);
    const Enclosure& linux = i.enclosures[1];
    EXPECT_EQ(linux.url, "https://dl.example/z.deb");
    EXPECT_EQ(linux.os, "linux");
    EXPECT_EQ(linux.length, 832u);
    EXPECT_EQ(linux.type, "application/vnd.debian.binary-package");
    EXPECT_EQ(linux.dsaSignature, "MCwC");
    EXPECT_EQ(linux.edSignature, "q83v");
}

TEST(AppcastParseTest, MissingOrUnreadableParts) {
    // Versions on the enclosure, as older feeds write them.
    auto items = parseAppcast(feed("<item><enclosure url=\"https://x/p\" sparkle:version=\"2.0+9\" "
                                   "sparkle:shortVersionString=\"2.0\" sparkle:os=\"linux\"/></item>"));
    ASSERT_TRUE(items && items->size() == 1u);
    EXPECT_EQ(items->front().version, "2.0+9");
    EXPECT_EQ(items->front().displayVersion(), "2.0");
    EXPECT_FALSE(items->front().enclosures[0].length);

    const std::pair<const char*, bool> lengths[] = {{"10", true}, {"", false}, {"-1", false}, {"12abc", false},
                                                    {"99999999999999999999999", false}};
    for (const auto& [length, readable] : lengths) {
        items = parseAppcast(feed(item("2.0", std::string("<enclosure url=\"https://x\" length=\"") + length + "\"/>")));
        ASSERT_TRUE(items) << length;
        EXPECT_EQ(items->front().enclosures[0].length.has_value(), readable) << "length \"" << length << "\"";
        EXPECT_EQ(items->front().enclosures[0].os, "");
    }

    // An item without a version cannot be ordered: it is left out, the others stay.
    items = parseAppcast(feed("<item><title>no version</title>" + enclosure("linux") + "</item>" + item("3.0", enclosure("linux"))));
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 1u);
    EXPECT_EQ(items->front().version, "3.0");

    items = parseAppcast(feed(""));
    ASSERT_TRUE(items);
    EXPECT_TRUE(items->empty());
}

TEST(AppcastParseTest, RefusesMalformedAndHostileFeeds) {
    std::string deep = feed(item("2.0", ""));
    for (int i = 0; i < 1000; ++i) deep.insert(deep.find("<item>"), "<x>");
    std::string huge = feed(item("2.0", enclosure("linux")));
    huge.insert(huge.find("<title>"), std::string(maxAppcastBytes, ' '));
    const std::string laughs =
        "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
        "<rss><channel><item><sparkle:version>&d;</sparkle:version></item></channel></rss>";
    const std::string external =
        "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY file SYSTEM \"file:///etc/passwd\">]>"
        "<rss><channel><item><sparkle:version>1</sparkle:version><description>&file;</description></item></channel></rss>";
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"not XML", "HTTP/1.1 502 Bad Gateway"},
        {"an HTML error page", "<html><body><p>Bad gateway<br></body></html>"},
        {"cut off", feed(item("2.0", enclosure("linux"))).substr(0, 120)},
        {"mismatched tags", "<rss><channel></rss></channel>"},
        {"two roots", "<rss/><rss/>"},
        {"another document", "<feed><entry/></feed>"},
        {"nested 1000 deep", deep},
        {"over the size limit", huge},
        {"entity expansion", laughs},
        {"external entity", external},
        {"bytes that are not UTF-8", "<rss><channel><title>\xff\xfe</title></channel></rss>"},
    };
    for (const auto& [name, text] : cases) EXPECT_FALSE(parseAppcast(text)) << name;
}

struct ChoiceCase {
    const char* name;
    std::string items;
    const char* skipped;
    const char* expectedVersion;  // null: no update
    const char* expectedUrl;
};

TEST(AppcastChoiceTest, PicksTheNewestReleaseForThisSystem) {
    const ChoiceCase cases[] = {
        {"the Linux package of a newer release", item("1.2.0+7", enclosure("windows", "https://w") + enclosure("linux", "https://l")),
         "", "1.2.0+7", "https://l"},
        {"a release with no package for Linux", item("1.2.0+7", enclosure("windows") + enclosure("macos")), "", nullptr, nullptr},
        {"an enclosure that names no system", item("1.2.0+7", "<enclosure url=\"https://x\" length=\"1\"/>"), "", nullptr, nullptr},
        {"only the running version", item("1.1.0+6", enclosure("linux")), "", nullptr, nullptr},
        {"an older release", item("1.0.9", enclosure("linux")), "", nullptr, nullptr},
        {"the newest of several, in any order",
         item("1.2.0+7", enclosure("linux", "https://a")) + item("1.4.0+9", enclosure("linux", "https://c")) +
             item("1.3.0+8", enclosure("linux", "https://b")),
         "", "1.4.0+9", "https://c"},
        {"the newest that has a Linux package",
         item("1.3.0+8", enclosure("windows")) + item("1.2.0+7", enclosure("linux", "https://a")), "", "1.2.0+7", "https://a"},
        {"a skipped version is passed over",
         item("1.3.0+8", enclosure("linux", "https://b")) + item("1.2.0+7", enclosure("linux", "https://a")), "1.3.0+8", "1.2.0+7",
         "https://a"},
        {"a release that needs a newer system",
         item("1.3.0+8", enclosure("linux", "https://b"), "<sparkle:minimumSystemVersion>13</sparkle:minimumSystemVersion>") +
             item("1.2.0+7", enclosure("linux", "https://a"), "<sparkle:minimumSystemVersion>12</sparkle:minimumSystemVersion>"),
         "", "1.2.0+7", "https://a"},
    };
    for (const auto& c : cases) {
        const auto items = parseAppcast(feed(c.items));
        ASSERT_TRUE(items) << c.name;
        const auto chosen = chooseUpdate(*items, "linux", "1.1.0+6", "12", c.skipped);
        if (!c.expectedVersion) {
            EXPECT_FALSE(chosen) << c.name;
            continue;
        }
        ASSERT_TRUE(chosen) << c.name;
        EXPECT_EQ(chosen->version, c.expectedVersion) << c.name;
        ASSERT_EQ(chosen->enclosures.size(), 1u) << c.name;
        EXPECT_EQ(chosen->enclosures[0].url, c.expectedUrl) << c.name;
    }
}

}  // namespace
}  // namespace zephra::plugins::updater
