// Page copies on the PC: the C library's memcpy.
#include <cstring>

#include "g_raster.h"

void g_raster::copyBlock(PIXEL16 *to, const PIXEL16 *from, size_t bytes)
{
    std::memcpy(to, from, bytes);
}
