// The date an item made on the unit is stored with.
#include "t_nav_item_date.h"

#include <ctime>

#include "h_database.h"

U32 T_NAV_u32NewItemDate(void)
{
    U32 u32Gps = 0;
    if (H_DATABASE_bFetchU32(FCID("IDTM"), &u32Gps, nullptr, nullptr) && u32Gps != 0) {
        return u32Gps;
    }
    // A clock before 1970 (a board whose clock was never set) still gives a
    // date: 1 s past the epoch, not 0.
    const std::time_t tClock = std::time(nullptr);
    return tClock > 0 ? static_cast<U32>(tClock) : 1;
}
