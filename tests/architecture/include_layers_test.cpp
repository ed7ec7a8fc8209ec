// The layers of the tree and of app/ as docs/architecture.md lists them, checked against
// the includes: a top-level folder includes only the folders its row names; inside app/ a
// file may include its own folder and folders of lower layers only, and the list and the
// folder table name exactly the folders there are.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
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

// Folder -> what it may include, from the table of "Layers of the tree".
std::map<std::string, std::set<std::string>> treeRules() {
    static const std::regex row(R"(^\| `([a-z0-9_/]+)` \| (.*) \|$)");
    static const std::regex name("`([a-z0-9_/]+)`");
    std::map<std::string, std::set<std::string>> rules;
    for (const auto& line : sectionLines("Layers of the tree")) {
        std::smatch m;
        if (!std::regex_match(line, m, row)) continue;
        const std::string allowed = m[2];
        auto& set = rules[m[1]];
        for (std::sregex_iterator it(allowed.begin(), allowed.end(), name), end; it != end; ++it) set.insert((*it)[1]);
    }
    return rules;
}

// The row a path belongs to: the longest folder it starts with; none outside the table.
std::optional<std::string> rowOf(const std::map<std::string, std::set<std::string>>& rules, const std::string& path) {
    std::optional<std::string> best;
    for (const auto& [folder, allowed] : rules) {
        if (path.starts_with(folder + "/") && (!best || folder.size() > best->size())) best = folder;
    }
    return best;
}

// Every include of a text, in either form, with or without spaces after the hash.
std::vector<std::string> includesOf(const std::string& text) {
    static const std::regex include(R"re((?:^|\n)[ \t]*#[ \t]*include[ \t]*[<"]([^">\n]+)[">])re");
    std::vector<std::string> found;
    for (std::sregex_iterator it(text.begin(), text.end(), include), end; it != end; ++it) found.push_back((*it)[1]);
    return found;
}

// What an include reaches: the compiler looks for a quoted name beside the including file
// first, so "../app/x.h", or a bare name of a file beside it, counts as that file.
std::string reachedBy(const std::string& file, const std::string& target) {
    const fs::path beside = (fs::path(file).parent_path() / target).lexically_normal();
    if (target.starts_with(".") || fs::exists(sourceDir / beside)) return beside.string();
    return target;
}

// Why `file` may not include `target`, or nothing when it may.
std::optional<std::string> treeRefusal(const std::map<std::string, std::set<std::string>>& rules, const std::string& file,
                                       const std::string& target) {
    const auto from = rowOf(rules, file);
    const auto to = rowOf(rules, target);
    if (!from || !to || rules.at(*from).contains(*to)) return std::nullopt;
    return file + " includes " + target;
}

TEST(IncludeLayers, EveryTopLevelFolderIncludesOnlyWhatItsRowAllows) {
    const auto rules = treeRules();
    ASSERT_GE(rules.size(), 8u) << "the table of the tree's layers was not found";
    std::vector<std::string> wrong;
    std::size_t files = 0;
    for (const auto& [folder, allowed] : rules) {
        if (folder.find('/') != std::string::npos) continue;  // walked with its top-level folder
        for (const auto& entry : fs::recursive_directory_iterator(sourceDir / folder)) {
            if (!entry.is_regular_file()) continue;
            const std::string ext = entry.path().extension().string();
            if (ext != ".h" && ext != ".cpp" && ext != ".c" && ext != ".in") continue;
            ++files;
            const std::string file = fs::relative(entry.path(), sourceDir).string();
            for (const auto& target : includesOf(readFile(entry.path()))) {
                if (auto refusal = treeRefusal(rules, file, reachedBy(file, target))) wrong.push_back(*refusal);
            }
        }
    }
    EXPECT_GT(files, 100u);
    std::string list;
    for (const auto& line : wrong) list += "\n  " + line;
    EXPECT_TRUE(wrong.empty()) << "includes against the layers of the tree in docs/architecture.md:" << list;
}

// The check itself, on one wrong include planted in each top-level folder and the forms the
// old pattern missed (a header right under host/, a win32 one, angle brackets, spaces, paths
// relative to the including file).
TEST(IncludeLayers, APlantedWrongIncludeIsFoundInEveryFolder) {
    const auto rules = treeRules();
    const struct {
        std::string file, text;
        bool allowed;
    } cases[] = {
        {"common/json_escape.h", "#include \"channel/value.h\"", false},
        {"channel/value.cpp", "#include \"plugins/web_view/web_view.h\"", false},
        {"plugins/tray/dbus_menu.cpp", "#include \"app/support/text.h\"", false},
        {"plugins/tray/dbus_menu.cpp", "#include \"host/linux/engine_window.h\"", false},
        {"host/core/host_channels.cpp", "#include \"host/linux/engine_window.h\"", false},
        {"host/core/host_channels.cpp", "#include <plugins/tray/tray_icon.h>", false},
        {"host/win32/engine_window.cpp", "#  include \"host/linux/badge_icon.h\"", false},
        {"host/linux/engine_window.cpp", "#include \"host/win32/win32_window.h\"", false},
        {"host/linux/engine_window.cpp", "#include \"app/page/web_shell_page.h\"", false},
        {"app/tabs/webview_host.cpp", "#include \"host/linux/app_library.h\"", false},
        {"devserver/main.cpp", "#include \"app/support/text.h\"", false},
        {"plugins/tray/dbus_menu.cpp", "#include \"../../app/support/text.h\"", false},
        {"host/linux/engine_window.cpp", "#include \"../win32/win32_window.h\"", false},
        {"host/linux/engine_window.cpp", "#include \"host/core/host_channels.h\"", true},
        {"host/win32/engine_window.cpp", "#include \"host/core/window_lifecycle.h\"", true},
        {"app/tabs/webview_host.cpp", "#include \"plugins/web_view/web_view.h\"", true},
        {"plugins/tray/dbus_menu.cpp", "#include <gio/gio.h>", true},
        {"host/win32/main.cpp", "#include \"wide_text.h\"", true},
    };
    for (const auto& c : cases) {
        const auto includes = includesOf(c.text);
        ASSERT_EQ(includes.size(), 1u) << c.text;
        EXPECT_EQ(!treeRefusal(rules, c.file, reachedBy(c.file, includes[0])), c.allowed) << c.file << ": " << c.text;
    }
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
    static const std::regex include(R"re(#[ \t]*include[ \t]*[<"]([a-z_]+)/([a-z_]+)/)re");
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
