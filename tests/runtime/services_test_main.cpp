// Test entry of the kernel-service tests: a fresh host root for the unit's
// paths and the kernel tables made as the program entry makes them.
#include "services_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ftw.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "l_utils.h"

namespace {

std::string s_root;

int s_nRemove(const char *pcPath, const struct stat *, int, struct FTW *)
{
    return ::remove(pcPath);
}

} // namespace

const std::string &SVC_TEST_root()
{
    return s_root;
}

std::string SVC_TEST_dataDir()
{
    return s_root + "/usr/corvel";
}

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Death tests fork while kernel threads (timer) run: re-execute instead.
    GTEST_FLAG_SET(death_test_style, "threadsafe");

    // A death test's child is this program run again: it works in the root
    // its parent made (and leaves it to the parent to remove).
    const char *pcInherited = std::getenv("CORVEL_SVC_TEST_ROOT");
    const bool bOwner = (pcInherited == nullptr);
    if (bOwner) {
        char acTemplate[] = "/tmp/corvel_svc_XXXXXX";
        if (::mkdtemp(acTemplate) == nullptr) {
            return 99;
        }
        s_root = acTemplate;
        ::setenv("CORVEL_SVC_TEST_ROOT", s_root.c_str(), 1);
    } else {
        s_root = pcInherited;
    }
    ::setenv("CORVEL_HOST_ROOT", s_root.c_str(), 1);
    ::unsetenv("CORVEL_CWD");
    ::mkdir((s_root + "/usr").c_str(), 0755);
    ::mkdir(SVC_TEST_dataDir().c_str(), 0755);
    ::mkdir((s_root + "/tmp").c_str(), 0755);

    L_UTILS_vInitKernel();
    const int nResult = RUN_ALL_TESTS();
    if (bOwner) {
        ::nftw(s_root.c_str(), s_nRemove, 16, FTW_DEPTH | FTW_PHYS);
    }
    return nResult;
}
