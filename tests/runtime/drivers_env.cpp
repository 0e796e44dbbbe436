// One host root and one kernel for the whole driver test program.
#include "drivers_env.h"

namespace {
[[maybe_unused]] ::testing::Environment *const s_pEnvironment =
    ::testing::AddGlobalTestEnvironment(new DriversEnvironment);
} // namespace
