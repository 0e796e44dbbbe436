// Placing a sensor's readout in a free data box.
#include "u_info.h"

#include <mutex>

#include "h_database.h"
#include "item_priority.h"

// Value-database writes in this file are (void): a data box's content key, at P_NORMAL: a test-mode owner's
// value is meant to win.

namespace {

constexpr U32 MAX_REQUESTS = 5;
const FOURCHARID fcidWindow[5] = {FCID("SIS1"), FCID("SIS2"), FCID("SIS3"), FCID("SIS4"), FCID("SIS5")};

// The sensor tasks ask from their own threads (the water-temperature and the
// speed task may ask at once), so a whole request, its record and its
// placement, runs under s_RequestLock (lock level LOCK_INFO_BOX_REQUESTS):
// two requests never take one record or one empty box. Recursive: a request
// places its readout through U_INFO_bSelectBox, which takes it too.
std::recursive_mutex s_RequestLock;
using Guard = std::lock_guard<std::recursive_mutex>;

// The requests, oldest first; the list is only appended to (s_RequestLock).
FOURCHARID s_fcid[MAX_REQUESTS] = {};
U32 s_nWindow[MAX_REQUESTS] = {};
U32 s_nRequests = 0;

bool s_bTakeIfEmpty(U32 u32Window, FOURCHARID fcid)
{
    U32 u32Held = 0;
    if (H_DATABASE_bFetchU32(fcidWindow[u32Window - 1], &u32Held, nullptr, nullptr) == FALSE || u32Held != 0) {
        return false;
    }
    (void)H_DATABASE_bUpdateValueU32(fcidWindow[u32Window - 1], fcid, P_NORMAL);
    return true;
}

} // namespace

BOOLEAN U_INFO_bSelectBox(FOURCHARID fcidItemToBeDisplayed, U32 u32Desired_window)
{
    if (u32Desired_window < 1 || u32Desired_window > 5) {
        return FALSE;
    }
    Guard lock(s_RequestLock);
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
    Guard lock(s_RequestLock);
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
    Guard lock(s_RequestLock);
    for (U32 i = 0; i < s_nRequests; ++i) {
        (void)U_INFO_bSelectBox(s_fcid[i], s_nWindow[i]);
    }
}

void U_INFO_vReset(void)
{
    Guard lock(s_RequestLock);
    s_nRequests = 0;
}
