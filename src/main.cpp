// Process entry of the firmware. Stand-in until the program entry lands.
#include <cstdio>

int main()
{
    std::puts("ZANTO7_VOZIR_DI start");
    return 0;
}
