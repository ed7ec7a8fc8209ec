// The configuration files belong to the user and to two other programs: no operation may
// lose or corrupt them, whatever state they are in.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/mcp_config/config_writer.h"
#include "app/mcp_config/local_config_fs.h"

#include <nlohmann/json.hpp>
#include "helper_process.h"
#include "temp_folder.h"

namespace zephra::app::mcp {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::TempFolder;
using testing::writeFile;

const std::string url = "https://app.zephra.ai/mcp";

// Members are initialised in declaration order. The folder comes first, home is built inside it,
// and the target is computed from HOME alone, so every path a test touches lies under a fresh
// temporary folder.
class ConfigFileSafetyTest : public ::testing::Test {
protected:
    TempFolder folder;
    std::string home = folder / "home";
    ConfigTarget target = getConfigTargets(ConfigEnv::fromLinuxVariables({{"HOME", home}})).claudeCode;
    ConfigWriter writer{std::make_shared<LocalConfigFs>()};
};

// The scan is recursive and flags any name containing ".tmp-". That marker is how these tests
// recognise a write's temporary file left behind.
void expectNoTemporaryFiles(const fs::path& folder) {
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
    }
}

// The mask 07777 keeps the permission bits and the setuid, setgid and sticky bits, and drops the
// file-type bits. When stat fails, the zero-initialised struct makes the result 0 after the
// failure is reported.
unsigned permissions(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

// Every way of changing the file: plain and forced, install and remove.
void expectEveryChangeThrows(ConfigWriter& writer, const ConfigTarget& target) {
    // That makes four calls, each of which must throw ConfigFileError rather than write anything.
    for (bool force : {false, true}) {
        SCOPED_TRACE(force ? "forced" : "not forced");
        EXPECT_THROW(writer.writeZephraEntry(target, force, url, "tok"), ConfigFileError);
        EXPECT_THROW(writer.removeZephraEntry(target, force), ConfigFileError);
    }
}

// Each case rebuilds home from nothing, makes a file that cannot be parsed or replaced, then
// checks four things. Every change throws, the content is unchanged, no backup appears, and the
// status read reports the empty status instead of throwing.
TEST_F(ConfigFileSafetyTest, FileThatCannotBeReadOrTakenOverIsNeverReplaced) {
    struct Case {
        const char* name;
        void (*make)(const std::string& path);
    } cases[] = {
        {"not UTF-8", [](const std::string& path) { writeFile(path, "{\"mcpServers\": {\"zephra\": \"\xFF\"}}"); }},
        {"overlong UTF-8", [](const std::string& path) { writeFile(path, "{\"a\": \"\xE0\x80\xAF\"}"); }},
        {"UTF-8 of a surrogate", [](const std::string& path) { writeFile(path, "{\"a\": \"\xED\xA0\x80\"}"); }},
        {"beyond U+10FFFF", [](const std::string& path) { writeFile(path, "{\"a\": \"\xF4\x90\x80\x80\"}"); }},
        {"cut inside a character", [](const std::string& path) { writeFile(path, "{\"a\": \"\xE6\x97"); }},
        {"a folder at the path", [](const std::string& path) { writeFile(path + "/inside", "keep"); }},
        {"valid JSON with a number beyond a double",
         [](const std::string& path) { writeFile(path, R"({"mcpServers": {"zephra": {}}, "n": 1e999})"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(home);
        // For the folder case, writing "inside" creates the target path as a directory, so
        // `before` holds whatever readFile gives for a directory.
        c.make(target.path);
        const auto before = readFile(target.path);

        expectEveryChangeThrows(writer, target);
        EXPECT_EQ(readFile(target.path), before);
        if (fs::is_directory(target.path)) {
            EXPECT_EQ(readFile(target.path + "/inside"), "keep");
        }
        EXPECT_FALSE(fs::exists(target.path + ".bak"));
        EXPECT_EQ(writer.readZephraStatus(target, url), McpEntryStatus{});
    }
    // Each round's remove_all clears home, so this catches only what the last case left, plus
    // anything written outside home.
    expectNoTemporaryFiles(folder.path());
}

// chmod 000 does not stop root, and the suite runs as root: then the helper program runs the
// install as an unprivileged user in a folder that user may write, so that the install
// would succeed if it did not refuse the file it cannot read. The folder sits in /tmp, which
// every user can pass through.
TEST(ConfigFileSafety, FileWithoutReadPermissionIsNeverReplaced) {
    // Under root, /tmp is used so that the unprivileged user the helper runs as can reach every
    // folder on the path.
    const TempFolder folder(::geteuid() == 0 ? "/tmp" : std::filesystem::temp_directory_path());
    const std::string home = folder / "home";
    const ConfigTarget target = getConfigTargets(ConfigEnv::fromLinuxVariables({{"HOME", home}})).claudeCode;
    ConfigWriter writer{std::make_shared<LocalConfigFs>()};
    const std::string original = R"({"mcpServers": {"other": {"url": "u"}}})";
    writeFile(target.path, original);
    ASSERT_EQ(::chmod(target.path.c_str(), 0), 0);

    // The probe decides which branch runs. If open still succeeds on a mode-0 file, this process
    // bypasses permission checks.
    const int fd = ::open(target.path.c_str(), O_RDONLY);
    const bool stillReadable = fd >= 0;
    if (fd >= 0) ::close(fd);

    if (!stillReadable) {
        // This process cannot read the file, so the writer itself must refuse every change.
        expectEveryChangeThrows(writer, target);
    } else {
        const uid_t nobody = 65534;
        // perms::all opens the folder and home to every user, so the helper can create temporary
        // files and rename them there.
        fs::permissions(folder.path(), fs::perms::all);
        fs::permissions(home, fs::perms::all);
        const std::string helper = folder / "mcp_config_helper";
        // The helper is copied into the folder and made 0755 so that the unprivileged user can
        // execute it.
        fs::copy_file(ZEPHRA_MCP_CONFIG_HELPER, helper);
        fs::permissions(helper, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);

        // Control: the same user can replace a file it can read in this folder.
        const std::string control = folder / "control";
        // The control uses the same user, folder layout and content, but the file is readable. Its
        // success shows that only the unreadable file explains the refusals below.
        writeFile(control + "/.claude.json", original);
        fs::permissions(control, fs::perms::all);
        ::chmod((control + "/.claude.json").c_str(), 0644);
        const int controlStatus = testing::runHelperAs(nobody, nobody, helper, "install", control);
        // The control must exit 0 and change the file. Otherwise the refusals would prove nothing.
        ASSERT_TRUE(WIFEXITED(controlStatus) && WEXITSTATUS(controlStatus) == 0) << "status " << controlStatus;
        ASSERT_NE(readFile(control + "/.claude.json"), original);

        const int status = testing::runHelperAs(nobody, nobody, helper, "install", home);
        // Both install and remove are expected to exit with status 3, not 0.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << "status " << status;
        const int removeStatus = testing::runHelperAs(nobody, nobody, helper, "remove", home);
        EXPECT_TRUE(WIFEXITED(removeStatus) && WEXITSTATUS(removeStatus) == 3) << "status " << removeStatus;
    }
    EXPECT_EQ(readFile(target.path), original);
    // Mode 0 staying in place shows the file was neither replaced nor had its mode changed.
    EXPECT_EQ(permissions(target.path), 0u);
    EXPECT_FALSE(fs::exists(target.path + ".bak"));
    expectNoTemporaryFiles(folder.path());
}

// A folder sits where the backup would go, so any attempt to back up fails. Broken JSON, a
// top-level array, a forced write that would drop comments, and an mcpServers of the wrong type
// all need a backup, so they must throw and leave the file. A plain object needs none, so it is
// written with no backupPath.
TEST_F(ConfigFileSafetyTest, ContentThatWouldBeDiscardedNeedsItsBackup) {
    struct Case {
        const char* name;
        const char* before;
        bool force;
        bool replaced;  // false: the write throws and the file stays
    } cases[] = {
        {"broken JSON", "{\"a\": ", false, false},
        {"top-level list", "[1, 2]", false, false},
        {"forced, broken beyond comments", "// c\n{\"a\": ", true, false},
        {"forced, its comments would go", "// c\n{\"a\": 1,}", true, false},
        {"mcpServers a list, replaced by an object", R"({"mcpServers": [1]})", false, false},
        {"an object: the backup is not required", R"({"a": 1})", false, true},
        {"mcpServers an object: the backup is not required", R"({"mcpServers": {"other": {}}})", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(home);
        writeFile(target.path, c.before);
        // Writing "occupied" inside ".bak" creates ".bak" as a directory.
        writeFile(target.path + ".bak/occupied", "");  // a folder where the backup goes

        if (c.replaced) {
            const auto result = writer.writeZephraEntry(target, c.force, url, "tok");
            EXPECT_EQ(result.status, ConfigWriteStatus::written);
            EXPECT_EQ(result.backupPath, std::nullopt);
            EXPECT_NE(readFile(target.path), c.before);
        } else {
            EXPECT_THROW(writer.writeZephraEntry(target, c.force, url, "tok"), ConfigFileError);
            EXPECT_EQ(readFile(target.path), c.before);
        }
        // The backup folder survives every case: it is never removed or replaced.
        EXPECT_TRUE(fs::is_directory(target.path + ".bak"));
    }
    expectNoTemporaryFiles(folder.path());
}

// The link is relative and points outside home. The write goes through it to the real file, and
// the link itself is kept. The backup is a regular file holding the original content, not a copy
// of the link.
TEST_F(ConfigFileSafetyTest, SymbolicLinkStaysAndItsFileIsReplaced) {
    const std::string real = folder / "dotfiles/claude.json";
    const std::string original = R"({"keep": true})";
    writeFile(real, original);
    fs::create_directories(home);
    fs::create_symlink("../dotfiles/claude.json", target.path);

    const auto installed = writer.writeZephraEntry(target, false, url, "tok");
    EXPECT_EQ(installed.status, ConfigWriteStatus::written);
    ASSERT_TRUE(fs::is_symlink(target.path));
    EXPECT_EQ(fs::read_symlink(target.path), "../dotfiles/claude.json");
    EXPECT_TRUE(writer.readZephraStatus(target, url).installed);
    EXPECT_NE(readFile(real)->find("\"keep\": true"), std::string::npos);
    EXPECT_EQ(readFile(target.path + ".bak"), original);
    EXPECT_FALSE(fs::is_symlink(target.path + ".bak"));

    EXPECT_EQ(writer.removeZephraEntry(target, false).status, ConfigWriteStatus::written);
    ASSERT_TRUE(fs::is_symlink(target.path));
    // Removing the entry leaves an empty mcpServers object beside the other keys. The file is
    // indented by two spaces and ends with a newline.
    EXPECT_EQ(readFile(real), "{\n  \"keep\": true,\n  \"mcpServers\": {}\n}\n");
    expectNoTemporaryFiles(folder.path());
}

TEST_F(ConfigFileSafetyTest, PermissionBitsAreKeptAndNewFilesAreOwnerOnly) {
    // With umask 0, the modes seen are exactly those the writer chooses. A new file gets 0600, and
    // so does the backup made by the second write.
    const mode_t savedMask = ::umask(0);
    writer.writeZephraEntry(target, false, url, "tok");
    EXPECT_EQ(permissions(target.path), 0600u);
    writer.writeZephraEntry(target, false, url, "tok");
    EXPECT_EQ(permissions(target.path + ".bak"), 0600u);

    // The copy holds the same token: never more readable than the file, whatever an older
    // copy's mode was.
    struct Case {
        mode_t file, oldBackup, backup;
    } cases[] = {{0640, 0644, 0600}, {0644, 0666, 0600}, {0400, 0600, 0400}, {0600, 0400, 0600}};
    for (const auto& c : cases) {
        ::chmod(target.path.c_str(), c.file);
        ::chmod((target.path + ".bak").c_str(), c.oldBackup);
        writer.writeZephraEntry(target, false, url, "tok");
        EXPECT_EQ(permissions(target.path), c.file);
        EXPECT_EQ(permissions(target.path + ".bak"), c.backup) << std::oct << c.file << " " << c.oldBackup;
    }
    ::umask(savedMask);
}

// Runs a shell command as another program would; the test fails when it does.
void runOtherProgram(const std::string& command) {
    // The environment is inherited. An ASSERT failure here returns from this helper only, but it
    // still marks the test failed.
    std::vector<std::string> arguments = {"/bin/sh", "-c", command};
    auto argv = testing::argvOf(arguments);
    pid_t pid = -1;
    ASSERT_EQ(::posix_spawn(&pid, "/bin/sh", nullptr, nullptr, argv.data(), environ), 0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
}

// The AI clients write their files while they run. A write of theirs that lands between our
// read and our rename is never lost: ours starts over from it, or gives up with a clear error.
TEST_F(ConfigFileSafetyTest, AnotherProgramsWriteBetweenReadAndRenameSurvives) {
    const std::string before = R"({"theirs":0,"mcpServers":{"other":{"url":"u"}}})";
    const std::string theirs = R"({"theirs":1,"mcpServers":{"other":{"url":"v"}}})";
    struct Case {
        const char* name;
        // Each of the three cases shares one hook. Any rename of a path other than the target,
        // such as the backup's, passes through untouched.
        int otherWrites;  // how many of our renames another write precedes
        std::string command;
    } cases[] = {
        // A new file renamed into place, as careful programs write.
        {"replaced once", 1, "printf '%s' '" + theirs + "' > '" + target.path + ".new' && mv '" + target.path + ".new' '" + target.path + "'"},
        // Rewritten in place with the same size and modification time: only its text tells.
        {"same size and time", 1, "cp -p '" + target.path + "' '" + target.path + ".ref' && printf '%s' '" + theirs +
                                      "' | dd of='" + target.path + "' conv=notrunc status=none && touch -r '" + target.path +
                                      ".ref' '" + target.path + "'"},
        {"every time", 100, "printf '%s' '" + theirs + "' > '" + target.path + "'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(target.path, before);
        // A fresh LocalConfigFs per case keeps each hook bound to that case's counter.
        auto fs = std::make_shared<LocalConfigFs>();
        int writes = 0;
        fs->beforeRename = [&](const std::string& path) {
            // Once the counter reaches otherWrites, later renames of the target proceed with no
            // interference.
            if (path != target.path || writes == c.otherWrites) return;
            ++writes;
            runOtherProgram(c.command);
        };
        ConfigWriter racing(fs);
        if (c.otherWrites == 1) {
            // After one interfering write, the writer starts over from their content. The result
            // keeps their keys and values and adds the entry.
            EXPECT_EQ(racing.writeZephraEntry(target, false, url, "tok").status, ConfigWriteStatus::written);
            const auto now = nlohmann::ordered_json::parse(*readFile(target.path));
            EXPECT_EQ(now["theirs"], 1);
            EXPECT_EQ(now["mcpServers"]["other"]["url"], "v");
            EXPECT_EQ(now["mcpServers"]["zephra"]["url"], url);
            // The backup holds their content because that is what the retried rename replaced.
            EXPECT_EQ(readFile(target.path + ".bak"), theirs);  // what ours replaced
        } else {
            try {
                racing.writeZephraEntry(target, false, url, "tok");
                ADD_FAILURE() << "no failure";
            } catch (const ConfigFileError& error) {
                EXPECT_NE(std::string(error.what()).find("changed by another program"), std::string::npos) << error.what();
            }
            // Writes equals 2, so the writer made exactly two rename attempts before it gave up
            // with the error, leaving their content in place.
            EXPECT_EQ(writes, 2);
            EXPECT_EQ(readFile(target.path), theirs);
        }
        expectNoTemporaryFiles(folder.path());
        fs::remove(target.path + ".ref");
    }
}

}  // namespace
}  // namespace zephra::app::mcp
