// The web view tests run against a throwaway profile: HOME and the XDG folders point into
// a temporary folder before anything in the process reads them.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/temp_dir.h"

namespace {

class GtkEnvironment : public ::testing::Environment {
public:
    // Here rather than in main: listing the tests at build time has no display.
    void SetUp() override { ASSERT_TRUE(gtk_init_check()) << "no display; run under xvfb-run"; }
};

}  // namespace

int main(int argc, char** argv) {
    static zephra::testing::TempDir profile;
    for (const char* folder : {"home", "data", "cache", "config"})
        std::filesystem::create_directories(profile.file(folder));
    setenv("HOME", profile.file("home").c_str(), 1);
    setenv("XDG_DATA_HOME", profile.file("data").c_str(), 1);
    setenv("XDG_CACHE_HOME", profile.file("cache").c_str(), 1);
    setenv("XDG_CONFIG_HOME", profile.file("config").c_str(), 1);
    setenv("GTK_A11Y", "none", 0);
    // The profile goes at exit while web processes may still be winding down.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new GtkEnvironment);
    return RUN_ALL_TESTS();
}
