#include "devserver/page_layout.h"

#include <gtest/gtest.h>

namespace zephra::devserver {
namespace {

constexpr const char* layout = "<!doctype html>\n<html lang=\"en\">\n<head>\n  <script src=\"/a.js\"></script>\n</head>\n</html>\n";

TEST(InLayoutTest, PutsEachPartOfThePageInItsPlace) {
    struct Case {
        const char* name;
        const char* page;
        const char* expected;
    } cases[] = {
        {"title and body",
         "  <title>T</title>\n<body>\n  <p>x</p>\n</body>\n",
         "<!doctype html>\n<html lang=\"en\">\n<head>\n  <script src=\"/a.js\"></script>\n  <title>T</title>\n"
         "</head>\n<body>\n  <p>x</p>\n</body>\n</html>\n"},
        {"html attributes join the layout's, own style comes after the shared head",
         "<html data-sync-theme>\n  <title>T</title>\n  <style>p{}</style>\n<body data-x=\"{{x}}\"></body>",
         "<!doctype html>\n<html lang=\"en\" data-sync-theme>\n<head>\n  <script src=\"/a.js\"></script>\n"
         "  <title>T</title>\n  <style>p{}</style>\n</head>\n<body data-x=\"{{x}}\"></body>\n</html>\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(inLayout(layout, c.page), c.expected) << c.name;
    }
}

TEST(InLayoutTest, RefusesAPageOrLayoutNotInItsForm) {
    EXPECT_FALSE(inLayout(layout, "  <title>No body</title>\n")) << "page without <body>";
    EXPECT_FALSE(inLayout(layout, "<html data-sync-theme")) << "unclosed <html> tag";
    EXPECT_FALSE(inLayout("<html><head></head>", "<body></body>")) << "layout without </html>";
    EXPECT_FALSE(inLayout("<html></html><head></head>", "<body></body>")) << "layout parts out of order";
}

}  // namespace
}  // namespace zephra::devserver
