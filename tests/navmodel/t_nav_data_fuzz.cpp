// Fuzz target of the navigation transfer stream as the PC link receives it:
// any bytes, cut into 1024-byte segments (the last one padded as the carrier
// pads it). Every record the reader completes is converted and upgraded as
// the store does it; nothing may crash, read or write out of bounds, and
// every stored record must come out with its counts inside their arrays and
// its names terminated inside their fields. The same bytes are judged first
// as the PC link judges a staged stream: a stream it accepts must yield
// exactly the records it counted, each waypoint inside the world.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "t_nav_data.h"
#include "u_wstring.h"

namespace {

void s_vCheck(bool bHolds)
{
    if (!bHolds) {
        std::abort();
    }
}

// A name ends inside its field in its own text form: an 8-bit name at a
// zero byte, a 16-bit one at an aligned pair of zero bytes. The store ends
// it there only where nothing did, so a name that fills its field keeps
// every character it was sent with.
bool s_bEndsInside(const char *pcField, size_t size)
{
    if (U_WSTRING_bIsWideText(pcField) == FALSE) {
        return std::memchr(pcField, 0, size) != nullptr;
    }
    for (size_t i = 0; i + 1 < size; i += 2) {
        if (pcField[i] == 0 && pcField[i + 1] == 0) {
            return true;
        }
    }
    return false;
}

struct Scratch {
    std::vector<U8> track = std::vector<U8>(sizeof(TRACK));
    WAYPOINT slot{};
    ROUTE route{};
    bool bAccepted = false;
    U32 u32Stored = 0;
};

void s_vStore(U8 *pu8Record, void *pContext)
{
    Scratch &scratch = *static_cast<Scratch *>(pContext);
    NAV_DATA_STRUCTURE_HEADER *pHeader = reinterpret_cast<NAV_DATA_STRUCTURE_HEADER *>(pu8Record);
    T_NAV_DATA_vBigEndianToHost(pHeader, pu8Record + NAV_DATA_HEADER_SIZE);
    ++scratch.u32Stored;
    switch (pHeader->u8Type) {
    case NAV_DATA_TYPE_SLOT:
        s_vCheck(T_NAV_DATA_nConvertRecord(nullptr, &scratch.slot, pu8Record) == 36);
        s_vCheck(scratch.slot.u8Status == 17 || s_bEndsInside(scratch.slot.sName, sizeof scratch.slot.sName));
        if (scratch.bAccepted && scratch.slot.u8Status != 16 && scratch.slot.u8Status != 17) {
            s_vCheck(scratch.slot.pt.x >= -20038300 && scratch.slot.pt.x <= 20038300);
            s_vCheck(scratch.slot.pt.y >= -15433198 && scratch.slot.pt.y <= 15433198);
        }
        break;
    case NAV_DATA_TYPE_ROUTE:
        s_vCheck(T_NAV_DATA_nConvertRecord(nullptr, &scratch.route, pu8Record) == 136);
        s_vCheck(scratch.route.nCount <= 50 && s_bEndsInside(scratch.route.sName, sizeof scratch.route.sName));
        break;
    case NAV_DATA_TYPE_TRACK: {
        (void)T_NAV_DATA_nConvertRecord(nullptr, scratch.track.data(), pu8Record);
        const TRACK *pTrack = reinterpret_cast<const TRACK *>(scratch.track.data());
        s_vCheck(pTrack->sHeader.u16Count <= TRACK_MAX_POINTS && pTrack->sHeader.u16FirstDelta < TRACK_DELTA_COUNT);
        s_vCheck(s_bEndsInside(pTrack->sHeader.sName, sizeof pTrack->sHeader.sName));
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
    NAV_DATA_CHECK check{};
    T_NAV_DATA_vCheckBegin(&check, record.data());
    bool bSound = true;
    for (size_t at = 0; at < size && bSound; at += NAV_DATA_SEGMENT) {
        U8 block[NAV_DATA_SEGMENT];
        std::memset(block, 0x1A, sizeof block);
        std::memcpy(block, data + at, size - at < NAV_DATA_SEGMENT ? size - at : NAV_DATA_SEGMENT);
        bSound = T_NAV_DATA_bCheckBytes(&check, block, NAV_DATA_SEGMENT) != FALSE;
    }
    scratch.bAccepted = bSound && T_NAV_DATA_bCheckEnd(&check, NAV_DATA_SEGMENT) != FALSE;
    s_vCheck(!scratch.bAccepted || (check.u32Records > 0 && check.u32Refused == 0 && check.u32Cut == 0));
    scratch.u32Stored = 0;
    NAV_DATA_READER reader{record.data(), 0, 0, 0};
    U8 segment[NAV_DATA_SEGMENT];
    for (size_t at = 0; at < size; at += NAV_DATA_SEGMENT) {
        const size_t n = size - at < NAV_DATA_SEGMENT ? size - at : NAV_DATA_SEGMENT;
        std::memset(segment, 0x1A, sizeof segment);
        std::memcpy(segment, data + at, n);
        T_NAV_DATA_vReadSegment(&reader, segment, s_vStore, &scratch);
        s_vCheck(reader.nPosition >= 0 && reader.nPosition <= static_cast<S32>(NAV_DATA_RECORD_MAX));
    }
    s_vCheck(!scratch.bAccepted || scratch.u32Stored == check.u32Records);
    return 0;
}
