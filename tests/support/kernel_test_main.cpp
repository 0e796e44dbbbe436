// Test entry of programs whose tests need the kernel tables made before the
// first case, as the program entry makes them, in a fresh host root.
#include "l_utils.h"
#include "test_root.h"

int main(int argc, char **argv)
{
    return test_support::RunTests(argc, argv, [] {
        L_UTILS_vInitKernel();
        return true;
    });
}
