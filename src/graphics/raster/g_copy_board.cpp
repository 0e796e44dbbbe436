// Page copies on the board's processor: the runtime's copy loop, written for
// it (aligned 32-byte steps with the source preloaded ahead).
#include "dd_util.h"
#include "g_raster.h"

void g_raster::copyBlock(PIXEL16 *to, const PIXEL16 *from, size_t bytes)
{
    DD_UTIL_FastMemcpyProxy(to, from, static_cast<U32>(bytes));
}
