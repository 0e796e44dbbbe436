// Test entry of the position-text tests: the language comes from the value
// database, which needs the kernel tables and a fresh host root.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ftw.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "l_utils.h"

namespace {

int s_nRemove(const char *pcPath, const struct stat *, int, struct FTW *) { return ::remove(pcPath); }

} // namespace

int main(int argc, char **argv) {
    testing::InitGoogleTest(&argc, argv);
    char acRoot[] = "/tmp/corvel_navtext_XXXXXX";
    if (::mkdtemp(acRoot) == nullptr) {
        return 99;
    }
    const std::string root = acRoot;
    ::setenv("CORVEL_HOST_ROOT", root.c_str(), 1);
    ::unsetenv("CORVEL_CWD");
    ::mkdir((root + "/usr").c_str(), 0755);
    ::mkdir((root + "/usr/corvel").c_str(), 0755);
    ::mkdir((root + "/tmp").c_str(), 0755);
    L_UTILS_vInitKernel();
    const int nResult = RUN_ALL_TESTS();
    ::nftw(root.c_str(), s_nRemove, 16, FTW_DEPTH | FTW_PHYS);
    return nResult;
}
