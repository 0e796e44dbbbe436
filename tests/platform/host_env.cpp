// One host root for the whole test program.
#include "host_root.h"

namespace {
[[maybe_unused]] ::testing::Environment *const s_pEnvironment =
    ::testing::AddGlobalTestEnvironment(new HostRootEnvironment);
} // namespace
