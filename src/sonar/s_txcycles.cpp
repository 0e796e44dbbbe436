// Transmit cycles by depth. A deeper target needs a longer pulse to put
// enough energy into the water; a shallow one a short pulse, so that the
// surface and bottom echoes stay apart.
#include "s_txcycles.h"

#include <array>
#include <initializer_list>

#include "error.h"
#include "h_database.h"
#include "u_reset.h"
#include "s_transducer.h"

namespace {

// One run of a mapping: every whole metre up to u32LastDepth gets u32Cycles.
struct CYCLE_RUN {
    // Inclusive: the row with this number still belongs to the run.
    U32 u32LastDepth;
    U32 u32Cycles;
};

// Fills rows from 0 upwards, run by run, so the runs must be listed by rising last depth. Rows
// beyond the last run stay zeroed, and the caller has to fill them.
template <std::size_t N> consteval std::array<DEPTHCYCLES, N> s_aMakeTable(std::initializer_list<CYCLE_RUN> runs)
{
    std::array<DEPTHCYCLES, N> table{};
    U32 u32Depth = 0;
    for (const CYCLE_RUN &run : runs) {
        // The depth carries over from one run to the next: {4, 2}, {6, 3} gives rows 0 to 4 two
        // cycles and rows 5 and 6 three. The test against N keeps a run that is too long inside
        // the table.
        for (; u32Depth <= run.u32LastDepth && u32Depth < N; ++u32Depth) {
            table[u32Depth] = {u32Depth, run.u32Cycles};
        }
    }
    return table;
}

// 200 kHz: short pulses near the surface, then one more cycle every three
// metres, later every two.
consteval std::array<DEPTHCYCLES, S_TXCYCLES_200KHZ_ROWS> s_aMake200kHz()
{
    // These runs cover rows 0 to 30 only; the loops below must fill the rest without a gap, or a
    // depth would get 0 cycles.
    std::array<DEPTHCYCLES, S_TXCYCLES_200KHZ_ROWS> table =
        s_aMakeTable<S_TXCYCLES_200KHZ_ROWS>({{4, 2}, {6, 3}, {8, 4}, {10, 5}, {12, 6}, {14, 7}, {21, 8}, {30, 9}});
    // Integer division makes the three-metre steps: 31 to 33 give 10, 34 gives 11 and 69 gives 10
    // + 38 / 3 = 22.
    for (U32 d = 31; d <= 69; ++d) {
        table[d] = {d, 10 + (d - 31) / 3};
    }
    // Four rows at 23 join the two ramps, the next of which starts at 24.
    for (U32 d = 70; d <= 73; ++d) {
        table[d] = {d, 23};
    }
    for (U32 d = 74; d <= 91; ++d) {
        table[d] = {d, 24 + (d - 74) / 3};
    }
    // Two-metre steps: 92 and 93 give 30, 151 gives 30 + 59 / 2 = 59.
    for (U32 d = 92; d <= 151; ++d) {
        table[d] = {d, 30 + (d - 92) / 2};
    }
    table[152] = {152, 60};
    return table;
}

consteval std::array<DEPTHCYCLES, S_TXCYCLES_455KHZ_DOWN_ROWS> s_aMake455Down()
{
    std::array<DEPTHCYCLES, S_TXCYCLES_455KHZ_DOWN_ROWS> table{};
    for (U32 d = 0; d < S_TXCYCLES_455KHZ_DOWN_ROWS; ++d) {
        // Ramps with flat stretches between them: 5 up to 5 m, the depth itself to 17 m, 18 to 23
        // m, then 19 to 24, 25 at 30 and 31 m, and 26 to 40 over the last fifteen rows.
        U32 c = d <= 5 ? 5 : d <= 17 ? d : d <= 23 ? 18 : d <= 29 ? d - 5 : d <= 31 ? 25 : d - 6;
        table[d] = {d, c};
    }
    return table;
}

consteval std::array<DEPTHCYCLES, S_TXCYCLES_455KHZ_DI_ROWS> s_aMake455DI()
{
    std::array<DEPTHCYCLES, S_TXCYCLES_455KHZ_DI_ROWS> table{};
    for (U32 d = 0; d < S_TXCYCLES_455KHZ_DI_ROWS; ++d) {
        // Flat at 5 for rows 0 to 3, then two more than the depth: 4 gives 6 and 16 gives 18.
        table[d] = {d, d <= 3 ? 5 : d + 2};
    }
    return table;
}

constexpr auto s_a200kHz = s_aMake200kHz();
constexpr auto s_a455Down = s_aMake455Down();
constexpr auto s_a455DI = s_aMake455DI();

// The tables' landmarks, checked where they are made.
static_assert(s_a200kHz[0].u32TxCycles == 2 && s_a200kHz[21].u32TxCycles == 8 && s_a200kHz[30].u32TxCycles == 9);
static_assert(s_a200kHz[67].u32TxCycles == 22 && s_a200kHz[70].u32TxCycles == 23 && s_a200kHz[89].u32TxCycles == 29);
static_assert(s_a200kHz[100].u32TxCycles == 34 && s_a200kHz[151].u32TxCycles == 59 && s_a200kHz[152].u32TxCycles == 60);
static_assert(s_a455Down[5].u32TxCycles == 5 && s_a455Down[17].u32TxCycles == 17 && s_a455Down[23].u32TxCycles == 18);
static_assert(s_a455Down[29].u32TxCycles == 24 && s_a455Down[31].u32TxCycles == 25 && s_a455Down[46].u32TxCycles == 40);
static_assert(s_a455DI[3].u32TxCycles == 5 && s_a455DI[16].u32TxCycles == 18);

bool s_bIn(U32 u32Value, std::initializer_list<U32> values)
{
    for (U32 v : values) {
        if (v == u32Value) {
            return true;
        }
    }
    return false;
}

// Cut to an unsigned whole number of metres; negative depths give 0.
U32 s_u32WholeMetres(float fDepth)
{
    // The comparison comes first because converting a negative float to an unsigned type is
    // undefined; a NaN fails it too and gives 0.
    return fDepth > 0.0f ? static_cast<U32>(fDepth) : 0;
}

U8 s_u8LowFrequency(float d)
{
    // The beam's present frequency, not the transducer argument, chooses between the two curves.
    if (S_TRANSDUCER_u32LFBeamFrequencyHertz() > 82999) {
        if (d <= 60.0f) {
            return 8;
        }
        // Rises from 8 at 60 m to the limit of 20 at about 200 m; the cast drops the fraction, so
        // 100 m gives 11.43 and returns 11.
        const float f = 8.0f + (d - 60.0f) * 0.085714288f;
        return static_cast<U8>(f > 20.0f ? 20.0f : f);
    }
    // The first step whose limit is not exceeded wins, so the limits must rise: 15.0 m gives 2
    // cycles, 15.5 m gives 3.
    static constexpr struct { float fUpTo; U8 u8Cycles; } aSteps[] = {
        {15.0f, 2}, {25.0f, 3}, {35.0f, 4}, {45.0f, 5}, {55.0f, 6}, {60.0f, 7}};
    for (const auto &step : aSteps) {
        if (d <= step.fUpTo) {
            return step.u8Cycles;
        }
    }
    // Continues from the last step's 7 and meets the limit of 50 near 500 m.
    const float f = 7.0f + (d - 60.0f) * 0.097727269f;
    return static_cast<U8>(f > 50.0f ? 50.0f : f);
}

U8 s_u8HighFrequency(float d, U32 u32Transducer)
{
    const U32 u32Index = s_u32WholeMetres(d);
    // The table runs on to 60 cycles, but the cap below cuts its deep end: 140 m reads 54 and
    // leaves as 50 or 30.
    U32 u32Cycles = u32Index < S_TXCYCLES_200KHZ_ROWS ? s_a200kHz[u32Index].u32TxCycles : 50;
    const U32 u32Cap = s_bIn(u32Transducer, {15, 17, 18, 28, 29, 30, 31, 33, 34, 35, 36, 37}) ? 30 : 50;
    u32Cycles = u32Cycles > u32Cap ? u32Cap : u32Cycles;
    if (u32Transducer == 11) {
        // Added after the cap, so this transducer can reach 55.
        u32Cycles += 5;
    }
    return static_cast<U8>(u32Cycles);
}

U8 s_u8Imaging(BEAM beam, float d, U32 u32Transducer)
{
    if (s_bIn(u32Transducer, {10, 16, 26, 31, 34, 37})) {
        U32 u32Choice = 0;
        BOOLEAN bValid = FALSE;
        // All three conditions must hold; a failed fetch or an invalid value falls back to 7
        // cycles.
        const bool b800 = H_DATABASE_bFetchU32(FCID("SSIF"), &u32Choice, &bValid, nullptr) != FALSE &&
                          bValid != FALSE && u32Choice == FCID("SSF5");
        return b800 ? 17 : 7;
    }
    if (!s_bIn(u32Transducer, {15, 17, 18, 28, 30, 33, 35})) {
        return 7;
    }
    const U32 u32Index = s_u32WholeMetres(d);
    // The left beam reads the down table and the right beam the DI table. Past the end each keeps
    // its last row's value, 40 or 18, so the pulse does not jump there.
    if (beam == BEAM_SIDE_LEFT) {
        return static_cast<U8>(u32Index < S_TXCYCLES_455KHZ_DOWN_ROWS ? s_a455Down[u32Index].u32TxCycles : 40);
    }
    return static_cast<U8>(u32Index < S_TXCYCLES_455KHZ_DI_ROWS ? s_a455DI[u32Index].u32TxCycles : 18);
}

} // namespace

// The extern declarations in the header give these const arrays external linkage; constinit
// guarantees they are filled before any start-up code runs.
constinit const std::array<DEPTHCYCLES, S_TXCYCLES_200KHZ_ROWS> gDepthCycles200kHzMapping = s_a200kHz;
constinit const std::array<DEPTHCYCLES, S_TXCYCLES_455KHZ_DOWN_ROWS> gDepthCycles455kHzDownBeamMapping = s_a455Down;
constinit const std::array<DEPTHCYCLES, S_TXCYCLES_455KHZ_DI_ROWS> gDepthCycles455kHzDIMapping = s_a455DI;

U8 S_TXCYCLES_u8CalculateTxCycles(BEAM beam, float fDepthMetres, float, U32 u32Transducer)
{
    switch (beam) {
    case BEAM_LOW_FREQUENCY:
        return s_u8LowFrequency(fDepthMetres);
    case BEAM_200KHZ:
        return s_u8HighFrequency(fDepthMetres, u32Transducer);
    case BEAM_SIDE_LEFT:
    case BEAM_SIDE_RIGHT:
        return s_u8Imaging(beam, fDepthMetres, u32Transducer);
    default:
        ERROR_vFatal(__FILE__, __LINE__, "Invalid beam");
    }
}
