// Fuzz target of the navigation transfer stream as the PC link receives it:
// any bytes, cut into 1024-byte segments (the last one padded as the carrier
// pads it). Every record the reader completes is converted and upgraded as
// the store does it; nothing may crash, read or write out of bounds, and
// every stored record must come out with its counts inside their arrays and
// its names terminated inside their fields.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "t_nav_data.h"

namespace {

void s_vCheck(bool bHolds)
{
    if (!bHolds) {
        std::abort();
    }
}

struct Scratch {
    std::vector<U8> track = std::vector<U8>(sizeof(TRACK));
    WAYPOINT slot{};
    ROUTE route{};
};

void s_vStore(U8 *pu8Record, void *pContext)
{
    Scratch &scratch = *static_cast<Scratch *>(pContext);
    NAV_DATA_STRUCTURE_HEADER *pHeader = reinterpret_cast<NAV_DATA_STRUCTURE_HEADER *>(pu8Record);
    T_NAV_DATA_vBigEndianToHost(pHeader, pu8Record + NAV_DATA_HEADER_SIZE);
    switch (pHeader->u8Type) {
    case NAV_DATA_TYPE_SLOT:
        s_vCheck(T_NAV_DATA_nConvertRecord(nullptr, &scratch.slot, pu8Record) == 36);
        s_vCheck(scratch.slot.u8Status == 17 || scratch.slot.sName[11] == 0);
        break;
    case NAV_DATA_TYPE_ROUTE:
        s_vCheck(T_NAV_DATA_nConvertRecord(nullptr, &scratch.route, pu8Record) == 136);
        s_vCheck(scratch.route.nCount <= 50 && scratch.route.sName[19] == 0);
        break;
    case NAV_DATA_TYPE_TRACK: {
        (void)T_NAV_DATA_nConvertRecord(nullptr, scratch.track.data(), pu8Record);
        const TRACK *pTrack = reinterpret_cast<const TRACK *>(scratch.track.data());
        s_vCheck(pTrack->sHeader.u16Count <= TRACK_MAX_POINTS && pTrack->sHeader.u16FirstDelta < TRACK_DELTA_COUNT);
        s_vCheck(pTrack->sHeader.sName[19] == 0);
        break;
    }
    default:
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Scratch scratch;
    std::vector<U8> record(NAV_DATA_RECORD_MAX);
    NAV_DATA_READER reader{record.data(), 0, 0, 0};
    U8 segment[NAV_DATA_SEGMENT];
    for (size_t at = 0; at < size; at += NAV_DATA_SEGMENT) {
        const size_t n = size - at < NAV_DATA_SEGMENT ? size - at : NAV_DATA_SEGMENT;
        std::memset(segment, 0x1A, sizeof segment);
        std::memcpy(segment, data + at, n);
        T_NAV_DATA_vReadSegment(&reader, segment, s_vStore, &scratch);
        s_vCheck(reader.nPosition >= 0 && reader.nPosition <= static_cast<S32>(NAV_DATA_RECORD_MAX));
    }
    return 0;
}
