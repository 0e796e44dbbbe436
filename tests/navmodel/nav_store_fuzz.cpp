// Fuzz target of the navigation store's files as a unit finds them at start:
// the first byte chooses the file (a waypoint slot, a route, a saved track,
// the current-track log; from 0xF0 on, the journal of a cut batch, whose CRC
// the target appends so that its table is read and applied), the rest is its
// content. Loading must never
// crash, and whatever it takes into the tables satisfies the table's rules:
// a known slot status and names that end inside their field, at most 50
// waypoints in a route, a track's count and first step inside its ring.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "h_database.h"
#include "item_priority.h"
#include "l_mutex.h"
#include "platform_path.h"
#include "system_state.h"
#include "t_nav_nvram_movinand.h"
#include "t_nav_twr.h"
#include "u_nav.h"

// Value-database writes in this file are (void): set-up of the fuzzed unit on a fresh database, where no
// stronger owner holds these keys; a refusal would only narrow what the input reaches.

namespace {

void s_vCheck(bool bHolds)
{
    if (!bHolds) {
        std::abort();
    }
}

char s_acRoot[] = "/tmp/nav_store_fuzz.XXXXXX";

void s_vRemoveRoot()
{
    std::error_code error;
    std::filesystem::remove_all(s_acRoot, error);
}

void s_vSetUp()
{
    static const bool bDone = [] {
        s_vCheck(mkdtemp(s_acRoot) != nullptr);
        std::atexit(s_vRemoveRoot);
        setenv("CORVEL_HOST_ROOT", s_acRoot, 1);
        unsetenv("CORVEL_CWD");
        std::filesystem::create_directories(std::string(s_acRoot) + "/usr/corvel");
        MUTEX_Init();
        H_DATABASE_vInit();
        (void)H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL);
        return true;
    }();
    (void)bDone;
}

std::string s_Host(const char *pcBoardPath)
{
    char acPath[PLATFORM_MAX_PATH];
    s_vCheck(PLATFORM_bMapPath(pcBoardPath, acPath, sizeof acPath));
    return acPath;
}

void s_vWrite(const std::string &sPath, const std::uint8_t *pu8Data, std::size_t uSize)
{
    FILE *pFile = fopen(sPath.c_str(), "wb");
    s_vCheck(pFile != nullptr);
    if (uSize > 0) {
        fwrite(pu8Data, 1, uSize, pFile);
    }
    fclose(pFile);
}

// The journal's CRC (CRC-32, MPEG-2 form), bit by bit.
std::uint32_t s_u32Crc(const std::uint8_t *pu8Data, std::size_t uSize)
{
    std::uint32_t u32Crc = 0xFFFFFFFF;
    for (std::size_t i = 0; i < uSize; i++) {
        u32Crc ^= static_cast<std::uint32_t>(pu8Data[i]) << 24;
        for (int k = 0; k < 8; k++) {
            u32Crc = (u32Crc & 0x80000000u) ? (u32Crc << 1) ^ 0x04C11DB7u : u32Crc << 1;
        }
    }
    return u32Crc;
}

bool s_bTerminated(const char *pField, std::size_t uBytes)
{
    return std::memchr(pField, 0, uBytes) != nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *pu8Data, std::size_t uSize)
{
    if (uSize < 1) {
        return 0;
    }
    s_vSetUp();
    T_NAV_NVRAM_vErase();
    T_NAV_NVRAM_vInit();
    const bool bJournal = pu8Data[0] >= 0xF0;
    const std::uint8_t u8Kind = pu8Data[0] % 4;
    pu8Data++, uSize--;
    if (bJournal) {
        std::string journal(reinterpret_cast<const char *>(pu8Data), uSize);
        const std::uint32_t u32Crc = s_u32Crc(pu8Data, uSize);
        for (int i = 0; i < 4; i++) {
            journal.push_back(static_cast<char>(u32Crc >> (8 * i)));
        }
        s_vWrite(s_Host(NAV_BATCH_JOURNAL), reinterpret_cast<const std::uint8_t *>(journal.data()), journal.size());
    }
    if (u8Kind == 3) {
        s_vWrite(s_Host(NAV_LOG_PREVIOUS), pu8Data, uSize);
        auto pTrack = std::make_unique<TRACK>();
        T_NAV_NVRAM_vScanCurrentTrackFile(pTrack.get(), NAV_LOG_PREVIOUS);
        s_vCheck(pTrack->sHeader.u16Count <= TRACK_MAX_POINTS);
        return 0;
    }
    const char *apcDirs[] = {NAV_DIR_WAYPOINTS, NAV_DIR_ROUTES, NAV_DIR_TRACKS};
    if (!bJournal) {
        s_vWrite(s_Host(apcDirs[u8Kind]) + "/5", pu8Data, uSize);
    }
    T_NAV_vInitTracksWaypointsRoutes();
    s_vCheck(access(s_Host(NAV_BATCH_JOURNAL).c_str(), F_OK) != 0); // finished or discarded
    const WAYPOINT *pSlot = T_NAV_pGetWaypoint(5);
    const U32 u32Status = pSlot->u8Status;
    s_vCheck(u32Status <= NAV_SLOT_MOB || u32Status == NAV_SLOT_GROUP_HEADER || u32Status == NAV_SLOT_GROUP_BODY ||
             u32Status == NAV_SLOT_GROUP_RESERVED);
    if (u32Status == NAV_SLOT_WAYPOINT || u32Status == NAV_SLOT_MOB) {
        s_vCheck(s_bTerminated(pSlot->sName, sizeof pSlot->sName));
    }
    const ROUTE *pRoute = T_NAV_pGetRoute(5);
    s_vCheck(pRoute->nCount <= NAV_ROUTE_WAYPOINTS && s_bTerminated(pRoute->sName, sizeof pRoute->sName));
    const TRACK_HEADER *pHeader = T_NAV_pGetTrackHeader(5);
    s_vCheck(pHeader->u16Count <= TRACK_MAX_POINTS && pHeader->u16FirstDelta < TRACK_DELTA_COUNT);
    TRACK *pTrack = T_NAV_NVRAM_pLoadTrack(5);
    s_vCheck(pTrack->sHeader.u16Count <= TRACK_MAX_POINTS);
    T_NAV_NVRAM_vReleaseTrack();
    return 0;
}
