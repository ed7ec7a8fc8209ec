// Runs installer operations in a process of their own, for tests that kill it mid-write or
// run it under another user.
//   mcp_config_helper install|remove HOME SERVER_BASE TOKEN   once; exit 0, 2 (needs
//                                                             confirmation) or 3 (raised)
//   mcp_config_helper churn HOME SERVER_BASE TOKEN            install and remove until killed;
//                                                             "writing" on stdout as each file
//                                                             write begins, so a test can kill
//                                                             it inside one
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "app/mcp_config/local_config_fs.h"
#include "app/mcp/mcp_installer.h"

using namespace zephra::app::mcp;

namespace {

class AnnouncingFs final : public ConfigFs {
public:
    bool exists(const std::string& path) override { return local_.exists(path); }
    std::string readText(const std::string& path, FileStamp* stamp) override { return local_.readText(path, stamp); }
    void replaceText(const std::string& path, std::string_view text, mode_t newFileMode,
                     const FileExpectation* expected) override {
        announceWrite();
        local_.replaceText(path, text, newFileMode, expected);
    }
    void replaceTextWithMode(const std::string& path, std::string_view text, mode_t mode) override {
        announceWrite();
        local_.replaceTextWithMode(path, text, mode);
    }
    void createDirectories(const std::string& path) override { local_.createDirectories(path); }

private:
    static void announceWrite() {
        std::fputs("writing\n", stdout);
        std::fflush(stdout);
    }
    LocalConfigFs local_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s install|remove|churn HOME SERVER_BASE TOKEN\n", argv[0]);
        return 64;
    }
    const std::string mode = argv[1];
    const std::string serverBase = argv[3];
    const std::string token = argv[4];
    std::shared_ptr<ConfigFs> fs;
    if (mode == "churn") {
        fs = std::make_shared<AnnouncingFs>();
    } else {
        fs = std::make_shared<LocalConfigFs>();
    }
    McpInstaller installer(ConfigEnv::fromLinuxVariables({{"HOME", argv[2]}}), fs);
    try {
        if (mode == "churn") {
            while (true) {
                installer.install(McpTarget::claudeCode, false, serverBase, token);
                installer.remove(McpTarget::claudeCode, false);
            }
        }
        ConfigWriteResult result;
        if (mode == "install") {
            result = installer.install(McpTarget::claudeCode, false, serverBase, token);
        } else if (mode == "remove") {
            result = installer.remove(McpTarget::claudeCode, false);
        } else {
            return 64;
        }
        return result.status == ConfigWriteStatus::needsConfirmation ? 2 : 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 3;
    }
}
