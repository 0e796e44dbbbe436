// Placing a sensor's readout in a free data box.
#include "u_info.h"

#include "h_database.h"
#include "item_priority.h"

namespace {

constexpr U32 MAX_REQUESTS = 5;
const FOURCHARID fcidWindow[5] = {FCID("SIS1"), FCID("SIS2"), FCID("SIS3"), FCID("SIS4"), FCID("SIS5")};

// The sensor tasks ask once each at start-up, from their own threads; the
// list is only appended to.
FOURCHARID s_fcid[MAX_REQUESTS] = {};
U32 s_nWindow[MAX_REQUESTS] = {};
U32 s_nRequests = 0;

bool s_bTakeIfEmpty(U32 u32Window, FOURCHARID fcid)
{
    U32 u32Held = 0;
    if (H_DATABASE_bFetchU32(fcidWindow[u32Window - 1], &u32Held, nullptr, nullptr) == FALSE || u32Held != 0) {
        return false;
    }
    H_DATABASE_bUpdateValueU32(fcidWindow[u32Window - 1], fcid, P_NORMAL);
    return true;
}

} // namespace

BOOLEAN U_INFO_bSelectBox(FOURCHARID fcidItemToBeDisplayed, U32 u32Desired_window)
{
    if (u32Desired_window < 1 || u32Desired_window > 5) {
        return FALSE;
    }
    for (FOURCHARID fcidSlot : fcidWindow) {
        U32 u32Held = 0;
        if (H_DATABASE_bFetchU32(fcidSlot, &u32Held, nullptr, nullptr) != FALSE && u32Held == fcidItemToBeDisplayed) {
            return TRUE;
        }
    }
    for (U32 w = u32Desired_window; w <= 5; ++w) {
        if (s_bTakeIfEmpty(w, fcidItemToBeDisplayed)) {
            return TRUE;
        }
    }
    for (U32 w = 1; w < u32Desired_window; ++w) {
        if (s_bTakeIfEmpty(w, fcidItemToBeDisplayed)) {
            return TRUE;
        }
    }
    return FALSE;
}

BOOLEAN U_INFO_bDisplayInInfoBox(FOURCHARID fcidItemToBeDisplayed, U32 u32Desired_window)
{
    if (s_nRequests >= MAX_REQUESTS) {
        return FALSE;
    }
    s_fcid[s_nRequests] = fcidItemToBeDisplayed;
    s_nWindow[s_nRequests] = u32Desired_window;
    ++s_nRequests;
    return U_INFO_bSelectBox(fcidItemToBeDisplayed, u32Desired_window);
}

void U_INFO_vReinitializeInfoBoxes(void)
{
    for (U32 i = 0; i < s_nRequests; ++i) {
        (void)U_INFO_bSelectBox(s_fcid[i], s_nWindow[i]);
    }
}

void U_INFO_vReset(void)
{
    s_nRequests = 0;
}
