// Rewrites the preference store until killed, alternating the two values of
// preferenceChurnValue; "writing" on stdout as each write begins, so a test can kill it
// inside one; with WRITES, stops after that many.
//   preference_churn_helper PATH [WRITES]
#include <cstdio>
#include <string>

#include "plugins/preferences/preference_store.h"
#include "tests/unit/plugins/preference_churn_values.h"

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) return 64;
    const unsigned long writes = argc == 3 ? std::stoul(argv[2]) : 0;
    auto store = zephra::plugins::PreferenceStore::open(argv[1]);
    for (unsigned long round = 0; writes == 0 || round < writes; ++round) {
        std::fputs("writing\n", stdout);
        std::fflush(stdout);
        store.setString("zephra.server_base_url", preferenceChurnValue(round % 2));
    }
    return 0;
}
