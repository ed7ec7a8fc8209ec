// Rewrites the preference store until killed, alternating the two values of
// preferenceChurnValue; "writing" on stdout as each write begins, so a test can kill it
// inside one.
//   preference_churn_helper PATH
#include <cstdio>
#include <string>

#include "plugins/preferences/preference_store.h"
#include "tests/unit/plugins/preference_churn_values.h"

int main(int argc, char** argv) {
    if (argc != 2) return 64;
    auto store = zephra::plugins::PreferenceStore::open(argv[1]);
    for (unsigned long round = 0;; ++round) {
        std::fputs("writing\n", stdout);
        std::fflush(stdout);
        store.setString("zephra.server_base_url", preferenceChurnValue(round % 2));
    }
}
