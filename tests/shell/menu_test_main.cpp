// Test entry of the menu tests: a fresh host root, the kernel tables, the
// value database, unit conversion, the fonts and the standard palette, as the
// program sets them up.
#include <cstdio>

#include "color.h"
#include "g_truetype.h"
#include "h_database.h"
#include "l_utils.h"
#include "test_root.h"
#include "u_convert.h"

int main(int argc, char **argv)
{
    return test_support::RunTests(argc, argv, [] {
        L_UTILS_vInitKernel();
        H_DATABASE_vInit();
        U_CONVERT_vInitialiseConversionUtility();
        COLOR_vSetStandardPalette();
        if (!G_TRUETYPE_bInit()) {
            std::fprintf(stderr, "G_TRUETYPE_bInit failed\n");
            return false;
        }
        return true;
    });
}
