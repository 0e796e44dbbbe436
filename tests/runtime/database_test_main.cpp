// Test entry of the value-database tests: a fresh host root for the unit's
// paths (the fatal-error log goes to its data directory) and the kernel
// tables made as the program entry makes them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ftw.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "l_utils.h"

namespace {

int s_nRemove(const char *pcPath, const struct stat *, int, struct FTW *)
{
    return ::remove(pcPath);
}

} // namespace

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    GTEST_FLAG_SET(death_test_style, "threadsafe");

    // A death test's child is this program run again: it works in the root
    // its parent made and leaves the removal to the parent.
    const char *pcInherited = std::getenv("CORVEL_DB_TEST_ROOT");
    const bool bOwner = (pcInherited == nullptr);
    std::string root;
    if (bOwner) {
        char acTemplate[] = "/tmp/corvel_db_XXXXXX";
        if (::mkdtemp(acTemplate) == nullptr) {
            return 99;
        }
        root = acTemplate;
        ::setenv("CORVEL_DB_TEST_ROOT", root.c_str(), 1);
    } else {
        root = pcInherited;
    }
    ::setenv("CORVEL_HOST_ROOT", root.c_str(), 1);
    ::unsetenv("CORVEL_CWD");
    ::mkdir((root + "/usr").c_str(), 0755);
    ::mkdir((root + "/usr/corvel").c_str(), 0755);
    ::mkdir((root + "/tmp").c_str(), 0755);

    L_UTILS_vInitKernel();
    const int nResult = RUN_ALL_TESTS();
    if (bOwner) {
        ::nftw(root.c_str(), s_nRemove, 16, FTW_DEPTH | FTW_PHYS);
    }
    return nResult;
}
