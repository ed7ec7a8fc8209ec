// Main of the widget tests: GTK on the test display, then the tests.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtkmm/init.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests (at build time) must work without a display.
    if (!GTEST_FLAG_GET(list_tests)) {
        // GTK's in-process test backend keeps the roles, names and states that screen
        // readers get, so tests can read them; "none" (the suite's setting, to keep AT-SPI
        // off the test bus) keeps nothing.
        g_setenv("GTK_A11Y", "test", TRUE);
        gtk_init();
        Gtk::init_gtkmm_internals();
    }
    return RUN_ALL_TESTS();
}
