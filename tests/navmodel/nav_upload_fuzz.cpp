// Fuzz target of the judgement of a navigation upload as the PC link runs it:
// any bytes, in the carrier's 1024-byte blocks (the last one padded), the
// first byte saying whether the store holds items. Nothing may crash or read
// out of bounds; a stream that is taken must read whole by its records'
// sizes into records the record check took, hold an item unless the store
// was empty, and name in its routes only waypoints it holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "t_nav_twr_upload.h"

namespace {

void s_vCheck(bool bHolds)
{
    if (!bHolds) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static std::vector<U8> first(NAV_DATA_RECORD_MAX);
    static std::vector<U8> second(NAV_DATA_RECORD_MAX);
    static NAV_UPLOAD_CHECK check;
    if (size == 0) {
        return 0;
    }
    const BOOLEAN bStoreHoldsItems = (data[0] & 1) != 0 ? TRUE : FALSE;
    ++data;
    --size;
    T_NAV_TWR_vUploadBegin(&check, first.data(), second.data());
    bool bSound = true;
    for (size_t at = 0; at < size && bSound; at += NAV_DATA_SEGMENT) {
        U8 block[NAV_DATA_SEGMENT];
        std::memset(block, 0x1A, sizeof block);
        std::memcpy(block, data + at, size - at < NAV_DATA_SEGMENT ? size - at : NAV_DATA_SEGMENT);
        bSound = T_NAV_TWR_bUploadBytes(&check, block, NAV_DATA_SEGMENT) != FALSE;
    }
    if (!bSound || T_NAV_TWR_bUploadEnd(&check, bStoreHoldsItems) == FALSE) {
        return 0;
    }
    s_vCheck(check.data.u32Records > 0 && check.data.u32Refused == 0 && check.data.u32Cut == 0);
    s_vCheck(check.reader.nPosition == 0 && check.u32Data <= NAV_DATA_STREAM_MAX);
    s_vCheck(check.u32BadLinks == 0 && check.u32BadTracks == 0 && check.u32BadTree == 0);
    s_vCheck(check.u32Items > 0 || bStoreHoldsItems == FALSE);
    for (U32 r = 0; r < NAV_ROUTE_SLOTS; ++r) {
        for (U32 i = 0; check.abRoute[r] && i < check.au16RouteCount[r]; ++i) {
            const U16 u16Uid = check.au16Route[r][i];
            s_vCheck(u16Uid < NAV_WAYPOINT_SLOTS &&
                     (check.au8Status[u16Uid] == NAV_SLOT_WAYPOINT || check.au8Status[u16Uid] == NAV_SLOT_MOB));
        }
    }
    return 0;
}
