/*
 * Checks safeDownloadName, which turns a name suggested by a server or link into a plain file
 * name. It also checks freeDownloadPath, which picks a path in a folder that no existing or
 * partial file holds.
 */
#include "app/downloads/download_name.h"

#include <gtest/gtest.h>

#include <set>

namespace zephra::app {
namespace {

// A server or a link names the file; nothing it sends may leave the folder, hide the file or
// make an empty name.
TEST(DownloadName, SuggestedNamesBecomePlainVisibleFileNames) {
    // For example, 300 x's plus ".tar.gz" come out as 197 x's plus ".gz": 200 bytes with only the
    // last extension kept. NUL bytes are dropped, and each byte that is not valid UTF-8 becomes
    // U+FFFD.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"report.pdf", "report.pdf"},
        {"../../.bashrc", "bashrc"},
        {"/etc/passwd", "passwd"},
        {"..\\..\\Start Menu\\run.bat", "run.bat"},
        {".hidden", "hidden"},
        {"...", "download"},
        {"", "download"},
        {"  spaced name.txt  ", "spaced name.txt"},
        {"dir/", "download"},
        {"a\nb\r\tc\x7f.txt", "abc.txt"},
        {"new\u2028line\u0085.txt", "newline.txt"},
        {"caf\u00e9 \u65e5\u672c.txt", "caf\u00e9 \u65e5\u672c.txt"},
        {std::string("bad\xff\xfe.txt"), "bad\ufffd\ufffd.txt"},
        {std::string(300, 'x') + ".tar.gz", std::string(197, 'x') + ".gz"},
        {std::string(100, 'x') + std::string(100, '\0') + "y", std::string(100, 'x') + "y"},
        // Format characters change how a name reads without being seen.
        {"invoice\u202Elmth.txt", "invoicelmth.txt"},
        {"report\u2066\u2067\u2068\u2069.pdf", "report.pdf"},
        {"setup\u200B\u200C\u200D\u2060.exe", "setup.exe"},
        {"\uFEFF\u061Cname\u00AD.txt", "name.txt"},
        {"\u202E\u202E", "download"},
        {".\u202Ebashrc", "bashrc"},
    };
    for (const auto& [suggested, expected] : cases) EXPECT_EQ(safeDownloadName(suggested), expected) << suggested;
    // Long multi-byte names are cut between characters.
    std::string long3;
    for (int i = 0; i < 90; ++i) long3 += "\u65e5";
    const std::string cut = safeDownloadName(long3 + ".txt");
    EXPECT_LE(cut.size(), 200u);
    EXPECT_TRUE(cut.ends_with(".txt"));
    // Each character here is 3 bytes, 274 bytes in all with ".txt", so a prefix length divisible
    // by 3 shows the cut fell between characters.
    EXPECT_EQ((cut.size() - 4) % 3, 0u);
}

TEST(DownloadName, ExistingFilesAndPartialFilesAreNeverReplaced) {
    std::set<std::string> existing = {"/d/report.pdf", "/d/report (2).pdf.part", "/d/notes", "/d/.profile (2)"};
    // taken answers from the set instead of the filesystem, so existing can grow between calls.
    const auto taken = [&](const std::string& path) { return existing.count(path) > 0; };
    EXPECT_EQ(freeDownloadPath("/d", "new.pdf", taken), "/d/new.pdf");
    // report.pdf is taken and "report (2).pdf.part" exists, so (2) is skipped and (3) returned. A
    // candidate counts as taken when it or its .part name exists.
    EXPECT_EQ(freeDownloadPath("/d", "report.pdf", taken), "/d/report (3).pdf");
    EXPECT_EQ(freeDownloadPath("/d", "notes", taken), "/d/notes (2)");
    existing.insert("/d/archive.tar.gz");
    // The number goes before the last extension only.
    EXPECT_EQ(freeDownloadPath("/d", "archive.tar.gz", taken), "/d/archive.tar (2).gz");
}

}  // namespace
}  // namespace zephra::app
