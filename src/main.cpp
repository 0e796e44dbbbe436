// Process entry of the firmware: options, kernel tables, then the system start.
#include "l_utils.h"
#include "log_me.h"
#include "t_main.h"

int main(int argc, char **argv)
{
    L_UTILS_vParseOptions(argc, argv);
    L_UTILS_vInitKernel();
    Main();
    log_me("main exited");
    return 0;
}
