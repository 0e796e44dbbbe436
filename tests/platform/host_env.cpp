// One host root for the whole test program, with every simulated device,
// and the kernel tables and value database that the control channel's
// "get" reads.
#include "h_database.h"
#include "l_utils.h"
#include "platform_dev.h"
#include "test_root.h"

namespace {
[[maybe_unused]] ::testing::Environment *const s_pEnvironment =
    ::testing::AddGlobalTestEnvironment(new test_support::HostRootEnvironment([] {
        L_UTILS_vInitKernel();
        H_DATABASE_vInit();
        PLATFORM_vInit();
    }));
} // namespace
