/*
 * Tests checkPackageIdentity, which reads a .deb file's control fields and compares them with the
 * package the feed offered. The fixture builds real packages with dpkg-deb in a per-process
 * temporary folder. build() writes a DEBIAN/control file from the given fields plus fixed
 * Maintainer and Description lines, runs dpkg-deb synchronously and returns the .deb path. Each
 * case pairs control fields with an ExpectedPackage and either acceptance or a substring the
 * refusal must contain.
 */
#include "plugins/updater/package_identity.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace zephra::plugins::updater {
namespace {

namespace fs = std::filesystem;

// Comes from the build's own architecture setting, so the accepted cases match whatever machine
// runs the tests.
constexpr const char* thisArchitecture = ZEPHRA_PACKAGE_ARCHITECTURE;
// Any architecture this build is not for.
const std::string otherArchitecture = std::string(thisArchitecture) == "arm64" ? "amd64" : "arm64";

struct PackageIdentityTest : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("zephra-package-" + std::to_string(getpid()));
    // Fields as the cases below use them: package name, architecture, offered version, running
    // version.
    const ExpectedPackage expected{"zephra-ai", thisArchitecture, "1.2.0+7", "1.1.0+6"};

    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }

    // A real package with these control fields, built by dpkg-deb as releases are; `check`
    // off lets dpkg-deb build control data that dpkg itself would refuse.
    std::string build(const std::string& name, const std::string& fields, const std::string& compression = "xz",
                      bool check = true) {
        // Each package gets its own root folder named after it, so cases built in one loop never
        // share a control file.
        const fs::path root = dir / (name + "-root");
        fs::create_directories(root / "DEBIAN");
        // The stream is a temporary, flushed and closed at the end of the full expression, before
        // dpkg-deb reads the file.
        std::ofstream(root / "DEBIAN/control") << fields << "Maintainer: Zephra AI desktop team <desktop@zephra.ai>\n"
                                               << "Description: a package for the update tests\n";
        const std::string deb = (dir / (name + ".deb")).string();
        // -Z picks the compressor for the package members; --root-owner-group records the files as
        // owned by root, whatever user runs the test.
        std::vector<std::string> argv{"dpkg-deb", "-Z" + compression, "--root-owner-group", "--build", root.string(), deb};
        // Inserted as the first option, ahead of the --build action.
        if (!check) argv.insert(argv.begin() + 1, "--nocheck");
        std::vector<char*> args;
        // g_spawn_sync wants a null-terminated char* array; the pointers point into argv's
        // strings, which stay alive until the call returns.
        for (auto& arg : argv) args.push_back(arg.data());
        args.push_back(nullptr);
        gint status = 0;
        gchar* errors = nullptr;
        // dpkg-deb is looked up on PATH; stdout is discarded, while stderr is captured into
        // `errors` for the failure message.
        const auto flags = GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL);
        const bool ran = g_spawn_sync(nullptr, args.data(), nullptr, flags, nullptr, nullptr, nullptr, &errors, &status, nullptr);
        // A failed build only records a test failure; the path is returned anyway, so the loop
        // goes on to the next case.
        EXPECT_TRUE(ran && g_spawn_check_wait_status(status, nullptr)) << name << ": " << (errors ? errors : "");
        g_free(errors);
        return deb;
    }

    // For example, fields("p", "1.0", "amd64") gives "Package: p\nVersion: 1.0\nArchitecture:
    // amd64\n".
    static std::string fields(const std::string& package, const std::string& version, const std::string& architecture) {
        return "Package: " + package + "\nVersion: " + version + "\nArchitecture: " + architecture + "\n";
    }
};

TEST_F(PackageIdentityTest, InstallsOnlyThisProgramForThisArchitectureInTheOfferedNewerVersion) {
    struct Case {
        const char* name;
        std::string fields;
        ExpectedPackage expected;
        std::string refusal;  // empty: accepted
        std::string compression = "xz";
        bool check = true;
    };
    // Cases that need a different offered or running version spell out their own ExpectedPackage
    // instead.
    const ExpectedPackage offeredNewer = expected;
    // The compression cases show that gzip, zstd, xz and uncompressed members are all read. The
    // epoch cases show that 0:1.2.0+7 counts as 1.2.0+7, while 1:1.2.0+7 is another version. "all"
    // is refused even though it installs on any architecture.
    const Case cases[] = {
        {"the offered package", fields("zephra-ai", "1.2.0+7", thisArchitecture), offeredNewer, ""},
        {"control data compressed with gzip", fields("zephra-ai", "1.2.0+7", thisArchitecture), offeredNewer, "", "gzip"},
        {"control data compressed with zstd", fields("zephra-ai", "1.2.0+7", thisArchitecture), offeredNewer, "", "zstd"},
        {"control data not compressed", fields("zephra-ai", "1.2.0+7", thisArchitecture), offeredNewer, "", "none"},
        {"the offered version with an epoch of 0", fields("zephra-ai", "0:1.2.0+7", thisArchitecture), offeredNewer, ""},
        {"another package", fields("zephra-ai-helper", "1.2.0+7", thisArchitecture), offeredNewer,
         "is the package \"zephra-ai-helper\", not zephra-ai"},
        {"another architecture", fields("zephra-ai", "1.2.0+7", otherArchitecture), offeredNewer,
         "is built for " + otherArchitecture + ", not for this computer's " + thisArchitecture},
        {"a package for every architecture", fields("zephra-ai", "1.2.0+7", "all"), offeredNewer, "is built for all"},
        {"an older package offered as the newer version", fields("zephra-ai", "1.0.0+3", thisArchitecture), offeredNewer,
         "is version 1.0.0+3, not the offered 1.2.0+7"},
        {"a newer package than offered", fields("zephra-ai", "1.2.0+8", thisArchitecture), offeredNewer,
         "is version 1.2.0+8, not the offered 1.2.0+7"},
        {"the offered version with another epoch", fields("zephra-ai", "1:1.2.0+7", thisArchitecture), offeredNewer,
         "is version 1:1.2.0+7, not the offered"},
        {"the running version itself", fields("zephra-ai", "1.1.0+6", thisArchitecture),
         {"zephra-ai", thisArchitecture, "1.1.0+6", "1.1.0+6"}, "(1.1.0+6) is not newer than the running version 1.1.0+6"},
        // The feed's own order calls "1.2.0~rc1" newer than "1.2.0"; dpkg does not.
        {"a pre-release of the running version", fields("zephra-ai", "1.2.0~rc1", thisArchitecture),
         {"zephra-ai", thisArchitecture, "1.2.0~rc1", "1.2.0"}, "is not newer than the running version 1.2.0"},
        {"a feed version that is no package version", fields("zephra-ai", "1.2.0+7", thisArchitecture),
         {"zephra-ai", thisArchitecture, "1.2.0 beta", "1.1.0+6"}, "not the offered 1.2.0 beta"},
        // dpkg-deb builds these only when told not to check.
        {"the version given twice", fields("zephra-ai", "1.2.0+7", thisArchitecture) + "Version: 1.0.0+3\n", offeredNewer,
         "could not be read", "xz", false},
        {"no version", "Package: zephra-ai\nArchitecture: " + std::string(thisArchitecture) + "\n", offeredNewer,
         "could not be read", "xz", false},
    };
    for (const auto& c : cases) {
        // &c - cases is the index of the case, so each build gets distinct names such as case-0
        // and case-1.
        const std::string deb = build(std::string("case-") + std::to_string(&c - cases), c.fields, c.compression, c.check);
        const auto refusal = checkPackageIdentity(deb, c.expected);
        if (c.refusal.empty()) {
            EXPECT_EQ(refusal, std::nullopt) << c.name;
        } else {
            // value_or("accepted") makes the message show when a case that should be refused was
            // let through.
            EXPECT_NE(refusal.value_or("").find(c.refusal), std::string::npos) << c.name << ": " << refusal.value_or("accepted");
        }
    }
}

TEST_F(PackageIdentityTest, RefusesWhatIsNoPackage) {
    const fs::path text = dir / "notes.deb";
    // Starts with the ar archive magic line but holds no package members, so only a real parse can
    // refuse it.
    std::ofstream(text) << "!<arch>\nnot really\n";
    // A fake archive, a missing file, a folder and a relative path; all four must be refused as
    // unreadable.
    for (const std::string& path : {text.string(), (dir / "missing.deb").string(), dir.string(), std::string("relative.deb")}) {
        const auto refusal = checkPackageIdentity(path, expected);
        EXPECT_NE(refusal.value_or("").find("could not be read"), std::string::npos) << path << ": " << refusal.value_or("accepted");
    }
}

}  // namespace
}  // namespace zephra::plugins::updater
