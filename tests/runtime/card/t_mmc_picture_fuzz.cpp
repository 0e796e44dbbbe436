// Fuzz target of the card pictures: any bytes, as PNG and as BMP, into a
// small bitmap (the decoders take the expected size from the bitmap).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "g_buffers.h"
#include "t_mmc_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static std::vector<U32> storage(8 * 6 / 2);
    BITMAP bmp{};
    G_BUFFERS_pCreateBitmap(8, 6, &bmp, storage.data());
    (void)T_MMC_ePngToBitmap(data, size, &bmp);
    (void)T_MMC_eBmpToBitmap(data, size, &bmp);
    return 0;
}
