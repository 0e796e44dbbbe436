// Test entry of the shell tests: the kernel tables, the value database and
// the outline fonts, made once before the first case in a fresh host root.
#include "g_truetype.h"
#include "h_database.h"
#include "l_utils.h"
#include "test_root.h"

int main(int argc, char **argv)
{
    return test_support::RunTests(argc, argv, [] {
        L_UTILS_vInitKernel();
        H_DATABASE_vInit();
        return G_TRUETYPE_bInit() != FALSE;
    });
}
