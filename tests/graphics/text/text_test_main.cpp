// Test entry of the text tests: a fresh host root, the kernel tables, the
// value database and the fonts, as the program sets them up.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include "g_truetype.h"
#include "h_database.h"
#include "l_utils.h"
#include "text_test_support.h"

namespace {

std::string s_root;

int s_nRemove(const char *pcPath, const struct stat *, int, struct FTW *)
{
    return ::remove(pcPath);
}

} // namespace

const std::string &text_test::root()
{
    return s_root;
}

std::string text_test::dataDir()
{
    return s_root + "/usr/corvel";
}

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Death tests fork while kernel threads run: re-execute instead.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A death test's child works in the root its parent made.
    const char *pcInherited = std::getenv("CORVEL_TEXT_TEST_ROOT");
    const bool bOwner = (pcInherited == nullptr);
    if (bOwner) {
        char acTemplate[] = "/tmp/corvel_text_XXXXXX";
        if (::mkdtemp(acTemplate) == nullptr) {
            return 99;
        }
        s_root = acTemplate;
        ::setenv("CORVEL_TEXT_TEST_ROOT", s_root.c_str(), 1);
    } else {
        s_root = pcInherited;
    }
    ::setenv("CORVEL_HOST_ROOT", s_root.c_str(), 1);
    ::unsetenv("CORVEL_CWD");
    ::mkdir((s_root + "/usr").c_str(), 0755);
    ::mkdir(text_test::dataDir().c_str(), 0755);
    ::mkdir((s_root + "/tmp").c_str(), 0755);

    L_UTILS_vInitKernel();
    H_DATABASE_vInit();
    if (!G_TRUETYPE_bInit()) {
        std::fprintf(stderr, "G_TRUETYPE_bInit failed\n");
        return 98;
    }
    const int nResult = RUN_ALL_TESTS();
    if (bOwner) {
        ::nftw(s_root.c_str(), s_nRemove, 16, FTW_DEPTH | FTW_PHYS);
    }
    return nResult;
}
