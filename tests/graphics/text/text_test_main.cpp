// Test entry of the text tests: a fresh host root, the kernel tables, the
// value database and the fonts, as the program sets them up.
#include <cstdio>

#include "g_truetype.h"
#include "h_database.h"
#include "l_utils.h"
#include "test_root.h"

int main(int argc, char **argv)
{
    return test_support::RunTests(argc, argv, [] {
        L_UTILS_vInitKernel();
        H_DATABASE_vInit();
        if (!G_TRUETYPE_bInit()) {
            std::fprintf(stderr, "G_TRUETYPE_bInit failed\n");
            return false;
        }
        return true;
    });
}
