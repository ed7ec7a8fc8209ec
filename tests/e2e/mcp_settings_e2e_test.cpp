#include "tests/e2e/program_fixture.h"
