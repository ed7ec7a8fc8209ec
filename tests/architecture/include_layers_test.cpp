// The layers of app/ as docs/architecture.md lists them, checked against the includes: a
// file may include its own folder and folders of lower layers only, and the list and the
// folder table name exactly the folders there are.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path sourceDir = ZEPHRA_SOURCE_DIR;

std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The lines of one "## " section of the architecture notes.
std::vector<std::string> sectionLines(const std::string& title) {
    std::istringstream doc(readFile(sourceDir / "docs/architecture.md"));
    std::vector<std::string> lines;
    bool inside = false;
    for (std::string line; std::getline(doc, line);) {
        if (line.starts_with("## ")) inside = line == "## " + title;
        else if (inside) lines.push_back(line);
    }
    return lines;
}

std::set<std::string> backticked(const std::string& text) {
    static const std::regex name("`([a-z_]+)/?`");
    std::set<std::string> names;
    for (std::sregex_iterator it(text.begin(), text.end(), name), end; it != end; ++it) names.insert((*it)[1]);
    return names;
}

// Folder -> layer, from the numbered list "N. `a`, `b`: what they hold".
std::map<std::string, int> layers() {
    static const std::regex entry(R"(^(\d+)\. ([^:]*))");
    std::map<std::string, int> byFolder;
    for (const auto& line : sectionLines("Layers of the application")) {
        std::smatch m;
        if (!std::regex_search(line, m, entry)) continue;
        for (const auto& folder : backticked(m[2])) byFolder[folder] = std::stoi(m[1]);
    }
    return byFolder;
}

std::set<std::string> appFolders() {
    std::set<std::string> folders;
    for (const auto& entry : fs::directory_iterator(sourceDir / "app"))
        if (entry.is_directory()) folders.insert(entry.path().filename().string());
    return folders;
}

TEST(IncludeLayers, ListAndFolderTableNameEveryFolderOfApp) {
    const auto folders = appFolders();
    std::set<std::string> listed;
    for (const auto& [folder, layer] : layers()) listed.insert(folder);
    EXPECT_EQ(listed, folders);

    std::set<std::string> tabled;
    for (const auto& line : sectionLines("Application layer (`app/`)"))
        if (line.starts_with("| `")) {
            const auto cell = line.substr(0, line.find('|', 1));
            for (const auto& folder : backticked(cell)) tabled.insert(folder);
        }
    EXPECT_EQ(tabled, folders);
}

TEST(IncludeLayers, IncludesPointToTheirOwnFolderOrLower) {
    const auto layerOf = layers();
    ASSERT_FALSE(layerOf.empty());
    static const std::regex include(R"re(#include "([a-z_]+)/([a-z_]+)/)re");
    std::vector<std::string> wrong;
    for (const auto& entry : fs::recursive_directory_iterator(sourceDir / "app")) {
        if (!entry.is_regular_file()) continue;
        const auto relative = fs::relative(entry.path(), sourceDir / "app");
        if (relative.begin() == relative.end() || std::next(relative.begin()) == relative.end()) continue;  // app/ itself: the entry point
        const std::string folder = relative.begin()->string();
        const std::string text = readFile(entry.path());
        for (std::sregex_iterator it(text.begin(), text.end(), include), end; it != end; ++it) {
            const std::string top = (*it)[1], target = (*it)[2];
            const bool allowed = top != "app" ? top != "host"
                                              : target == folder || (layerOf.contains(target) && layerOf.contains(folder) &&
                                                                     layerOf.at(target) < layerOf.at(folder));
            if (!allowed) wrong.push_back("app/" + relative.string() + " includes " + top + "/" + target);
        }
    }
    std::string list;
    for (const auto& line : wrong) list += "\n  " + line;
    EXPECT_TRUE(wrong.empty()) << "includes against the layers of docs/architecture.md:" << list;
}

}  // namespace
