// The boat's fix: two database keys read and written as one.
#include "u_nav_fix.h"

#include "h_database.h"
#include "l_mutex.h"

// Writes in this file whose result is cast away ((void)): the boat's fix at the source's priority: a stronger
// source is meant to win (the owner rule picks the GPS).

namespace {

constexpr FOURCHARID kLatitude = FCID("ILAT");
constexpr FOURCHARID kLongitude = FCID("ILON");

} // namespace

BOOLEAN U_NAV_bFetchBoatFix(S32 *ps32LatMM, S32 *ps32LonMM, BOOLEAN *pbFresh)
{
    S32 s32Lat = 0;
    S32 s32Lon = 0;
    BOOLEAN bLatFresh = FALSE;
    BOOLEAN bLonFresh = FALSE;
    BOOLEAN bFound = FALSE;
    {
        // Both fetches nest inside one hold: a writer's fix is either wholly
        // before them or wholly after.
        L_MUTEX_Hold fix(RES_DATABASE);
        bFound = (H_DATABASE_bFetchS32(kLatitude, &s32Lat, &bLatFresh, nullptr) &&
                  H_DATABASE_bFetchS32(kLongitude, &s32Lon, &bLonFresh, nullptr))
                     ? TRUE
                     : FALSE;
    }
    if (pbFresh != nullptr) {
        *pbFresh = (bFound && bLatFresh && bLonFresh) ? TRUE : FALSE;
    }
    if (!bFound) {
        return FALSE;
    }
    *ps32LatMM = s32Lat;
    *ps32LonMM = s32Lon;
    return TRUE;
}

void U_NAV_vUpdateBoatFix(S32 s32LatMM, S32 s32LonMM, U32 u32Priority, U32 u32TimeOut)
{
    // RES_DATABASE is recursive for its owner: the two writes nest inside.
    L_MUTEX_Hold fix(RES_DATABASE);
    (void)H_DATABASE_bUpdateEverythingS32(kLatitude, s32LatMM, u32Priority, D_POSITION_LAT_MM, nullptr, u32TimeOut);
    (void)H_DATABASE_bUpdateEverythingS32(kLongitude, s32LonMM, u32Priority, D_POSITION_LON_MM, nullptr, u32TimeOut);
}
