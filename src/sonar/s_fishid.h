// Fish targets of one ping, as the simulated source places them and the
// fish scan of the process task reports them.
#pragma once

#include "beam.h"
#include "types.h"

inline constexpr U32 FISH_TARGETS_PER_LIST = 32;

typedef struct tag_FISH_TARGET {
    U32 u32DepthInSamples;                 // sample index of the arch's start
    U8 u8Size;                             // 0 small, 1 medium, 2 large
    U8 u8Peak;                             // peak amplitude
    BEAM beam;                             // beam the fish was seen on
    BOOLEAN bIgnoreThisFish;               // left out of the picture
    BOOLEAN bMarkPlusThisFish;             // drawn with its depth label
    const struct tag_FISH_TARGET *pPreviousInstance; // the same fish in an earlier ping, or null
} FISH_TARGET;

typedef struct tag_FISH_TARGET_LIST {
    U32 u32Count;                          // targets in use
    BOOLEAN bSimulatedFishList;            // placed by the simulated source
    FISH_TARGET Targets[FISH_TARGETS_PER_LIST];
} FISH_TARGET_LIST;
