// stand-in until the real modules land: what the sonar views call of the
// fish-symbol drawing and the navigation task (cursor distance and bearing).
// Each is weak, so the owner's body replaces it when both are linked.
#include "t_n_history.h"

__attribute__((weak)) void S_FISHID_vDrawStandardFishHistory(BITMAP *, const FISH_TARGET_HISTORY *, const PIXEL,
                                                             const PIXEL, PIXEL, PIXEL, const U32, const U32,
                                                             const UNIT_TYPE, const COLOR, const BOOLEAN)
{
}

__attribute__((weak)) void S_FISHID_vDrawVerticalFishHistory(const FISH_TARGET_HISTORY *, BITMAP *, const POINT *,
                                                             const POINT *, U32, UNIT_TYPE, BOOLEAN)
{
}

__attribute__((weak)) void T_NAV_vUpdateCursorDistAndBearing(POINT, POINT) {}
