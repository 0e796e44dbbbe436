// One host root and one kernel for the whole driver test program: every
// simulated device, the kernel tables and the value database, with the
// frame buffer's and the sonar's waits off so that tests need not sit them out.
#include "h_database.h"
#include "host_devices.h"
#include "l_utils.h"
#include "platform_dev.h"
#include "test_root.h"

namespace {
[[maybe_unused]] ::testing::Environment *const s_pEnvironment =
    ::testing::AddGlobalTestEnvironment(new test_support::HostRootEnvironment([] {
        L_UTILS_vInitKernel();
        H_DATABASE_vInit();
        PLATFORM_vInit();
        HOST_FB_vSetVsyncWait(FALSE);
        HOST_SONAR_vSetEchoWait(FALSE);
    }));
} // namespace
