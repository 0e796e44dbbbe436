// One host root for the whole test program, with every simulated device.
#include "platform_dev.h"
#include "test_root.h"

namespace {
[[maybe_unused]] ::testing::Environment *const s_pEnvironment =
    ::testing::AddGlobalTestEnvironment(new test_support::HostRootEnvironment([] { PLATFORM_vInit(); }));
} // namespace
