// The synthetic sonar scene: a scripted bottom profile with slope and
// hardness, fish arches, bait balls, a thermocline, weeds and surface
// clutter, on a scene clock of 10 ms counts that wraps at 7200.
//
// Plain functions with no kernel, no database and no locks: the ping task,
// the PC's coprocessor stand-in and the playback-file tool all draw with it.
#pragma once

#include <cstddef>

#include "types.h"

inline constexpr U32 S_SYNTHSCENE_CLOCK_WRAP = 7200;

// One fish the scene drew (for the simulated fish list).
typedef struct tag_SYNTHSCENE_FISH {
    U32 u32StartSample; // arch start: the sample of the fish's range
    U8 u8Size;          // 0 to 2
} SYNTHSCENE_FISH;

// What a render needs to know; beam 0 low frequency, 1 200 kHz, 2 and 3 side
// left and right, 4 the fourth (down-looking imaging) channel.
typedef struct tag_SYNTHSCENE_PING {
    U8 u8Beam;
    U32 u32Count;              // scene clock of this ping
    U32 u32PreviousCount;      // scene clock of the beam's previous ping
    U32 u32SamplePeriodUs;     // microseconds per sample
    U32 u32SpeedOfSound;       // metres per second
    float fDepthScale;         // bottom depth factor (1 = the scripted profile)
    BOOLEAN bFish;             // draw fish and bait balls
    U8 u8Hardness;             // 0: the profile's own; else the bottom hardness to use
    float fRelief;             // share of the profile's rise and fall kept around its start (0 = all)
    U32 u32PulseUs = 0;        // transmit pulse length in microseconds (0: 8 cycles at 200 kHz)
} SYNTHSCENE_PING;

// A small deterministic random source (xorshift), so that a render can be
// repeated.
typedef struct tag_SYNTHSCENE_RANDOM {
    U32 u32State; // never 0
} SYNTHSCENE_RANDOM;

// The profile's depth at a scene count, with the hardness and the slope.
float fGetCurrentDepthAndHardness(U8 u8Beam, U32 u32Count, U8 *pu8Hardness, float *pfSlope);
// Renders the echo into pu8Samples (u32Samples bytes, cleared first); the
// fish that appeared since the beam's previous ping go into pFish (room for
// u32FishRoom, the count returned in *pu32Fish). Returns the bottom depth.
float S_SYNTHSCENE_fRender(const SYNTHSCENE_PING *pPing, U8 *pu8Samples, U32 u32Samples, SYNTHSCENE_FISH *pFish,
                           U32 u32FishRoom, U32 *pu32Fish, SYNTHSCENE_RANDOM *pRandom);
// The scene clock advanced by a number of milliseconds.
U32 S_SYNTHSCENE_u32Advance(U32 u32Count, U32 u32Milliseconds);
