// Test entry of the shell tests: a fresh host root, the kernel tables, the
// value database, the simulated devices and the fonts, as the program sets
// them up.
#include <cstdio>

#include "g_truetype.h"
#include "h_database.h"
#include "host_devices.h"
#include "l_mbox.h"
#include "l_utils.h"
#include "platform_dev.h"
#include "test_root.h"

int main(int argc, char **argv)
{
    return test_support::RunTests(argc, argv, [] {
        L_UTILS_vInitKernel();
        H_DATABASE_vInit();
        PLATFORM_vInit();
        // Mailboxes wake their tasks as the program entry binds them.
        for (const LSVC_MBOX_BINDING &binding : g_LSVC_MboxBindings) {
            L_MBOX_DefineSema(binding.mbox, binding.sema);
        }
        HOST_FB_vSetVsyncWait(FALSE);
        if (!G_TRUETYPE_bInit()) {
            std::fprintf(stderr, "G_TRUETYPE_bInit failed\n");
            return false;
        }
        return true;
    });
}
