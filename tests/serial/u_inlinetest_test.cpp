// The stored test parameters: the current block read back as written, and
// the older V1 and V2 blocks converted field by field.
#include <gtest/gtest.h>

#include <cstring>

#include "t_inlinetest_internal.h"
#include "u_inlinetest.h"

namespace {

// Stores the low byte first by shifting, so the result doesn't depend on the host's byte order or
// on the offset being aligned.
void Put32(U8 *pu8, U32 u32Offset, U32 u32)
{
    for (int i = 0; i < 4; ++i) {
        pu8[u32Offset + i] = static_cast<U8>(u32 >> (8 * i));
    }
}

void PutFloat(U8 *pu8, U32 u32Offset, float f)
{
    U32 u32 = 0;
    // Copies the bit pattern; a plain conversion would turn 1.9 into 1.
    std::memcpy(&u32, &f, sizeof u32);
    Put32(pu8, u32Offset, u32);
}

TEST(TestParameters, CurrentBlockReadsBackAsWritten)
{
    V3_TEST_PARAMETERS p{};
    p.u32Version_X10 = 30;
    p.s16MaxVoltage = 14;
    p.s16MinVoltage = -3;
    p.u8NumberSonarBeams = 2;
    p.aBeamData[7].s16NoiseFloor = 0x1234;
    SONAR_DATA_BLOCK block{};
    auto *pu8 = reinterpret_cast<U8 *>(&block);
    T_INLINETEST_vPutParameters(&p, pu8);
    // Little-endian at the stored offsets.
    EXPECT_EQ(pu8[0], 30);
    EXPECT_EQ(pu8[16], 14);
    // -3 is 0xFFFD in 16 bits, so FD comes first, then FF.
    EXPECT_EQ(pu8[18], 0xFD);
    EXPECT_EQ(pu8[19], 0xFF);
    EXPECT_EQ(pu8[27], 2);
    // Beam rows are 28 bytes long from offset 40: row 7 starts at 236, and its noise floor is at
    // 250.
    EXPECT_EQ(pu8[40 + 7 * 28 + 14], 0x34);
    EXPECT_EQ(pu8[40 + 7 * 28 + 15], 0x12);
    // The eight rows end at 40 + 8 * 28 = 264, so this byte must stay untouched.
    EXPECT_EQ(pu8[264], 0);
    V3_TEST_PARAMETERS back{};
    U_INLINETEST_vConvertTestParameters(&block, &back);
    EXPECT_EQ(std::memcmp(&back, &p, sizeof p), 0);
}

// Where one older format keeps its fields. The offsets differ because the per-beam arrays hold
// five entries in V1 and eight in V2.
struct OldLayout {
    const char *pcName;
    U32 u32Beams;
    U32 u32Depth;   // iSonarMinTestDepth
    U32 u32Floats;  // fSpeedMinTestSpeed
    bool bV2;
};

TEST(TestParameters, OlderBlocksAreConverted)
{
    for (const OldLayout &layout : {OldLayout{"V1", 5, 32, 252, false}, OldLayout{"V2", 8, 44, 396, true}}) {
        SCOPED_TRACE(layout.pcName);
        SONAR_DATA_BLOCK block{};
        auto *pu8 = reinterpret_cast<U8 *>(&block);
        // The first word is the beam count here, 5 or 8, where the current block has its version,
        // 30.
        Put32(pu8, 0, layout.u32Beams);
        const U32 u32Stride = layout.u32Beams * 4;
        // Older blocks keep one array per quantity, not one row per beam. In V2 the stride is 32,
        // so beam 3's max depth of 23 goes to 44 + 32 + 12 = 88. Adding b makes a swapped beam
        // visible.
        for (U32 b = 0; b < layout.u32Beams; ++b) {
            Put32(pu8, 12 + 4 * b, 50 + b);                                 // frequency
            Put32(pu8, layout.u32Depth + 4 * b, 1 + b);                     // min depth
            Put32(pu8, layout.u32Depth + u32Stride + 4 * b, 20 + b);        // max depth
            Put32(pu8, layout.u32Depth + 2 * u32Stride + 4 * b, 30 + b);    // min peak
            Put32(pu8, layout.u32Depth + 3 * u32Stride + 4 * b, 200 + b);   // max peak
            Put32(pu8, layout.u32Depth + 4 * u32Stride + 4 * b, 9 + b);     // noise floor
        }
        PutFloat(pu8, layout.u32Floats, 1.9f);         // speed min
        PutFloat(pu8, layout.u32Floats + 4, 30.5f);    // speed max
        PutFloat(pu8, layout.u32Floats + 24, 10.7f);   // voltage min
        PutFloat(pu8, layout.u32Floats + 28, 15.2f);   // voltage max
        if (layout.bV2) {
            pu8[448] = 45;                             // CNO max
            pu8[449] = 30;                             // CNO min
            pu8[450] = 6;                              // satellites
            PutFloat(pu8, 464, -2.5f);
            PutFloat(pu8, 468, 35.0f);
            pu8[472] = 3;                              // bandwidth
        } else {
            pu8[284] = 'Z'; // cUnitType; a V1 block ends before byte 301
        }
        V3_TEST_PARAMETERS p{};
        U_INLINETEST_vConvertTestParameters(&block, &p);
        EXPECT_EQ(p.u32Version_X10, 30u);
        EXPECT_EQ(p.u8NumberSonarBeams, layout.u32Beams);
        // Fractions are cut off, not rounded: 1.9 gives 1 and 10.7 gives 10.
        EXPECT_EQ(p.s16MinSpeed, 1);
        EXPECT_EQ(p.s16MaxSpeed, 30);
        EXPECT_EQ(p.s16MinVoltage, 10);
        EXPECT_EQ(p.s16MaxVoltage, 15);
        EXPECT_EQ(p.s16SatelliteNo, layout.bV2 ? 6 : 0);
        EXPECT_EQ(p.s16MaxCNOvalue, layout.bV2 ? 45 : 0);
        // Cut toward zero: -2.5 gives -2, not -3. V1 has no such field, so it stays 0.
        EXPECT_EQ(p.s16MinPaddleWheelTemp, layout.bV2 ? -2 : 0);
        for (U32 b = 0; b < 8; ++b) {
            const V3_BEAM_DATA &row = p.aBeamData[b];
            // V1 fills five rows; the measured values in rows 5 to 7 must stay zero.
            const bool bHeld = b < layout.u32Beams;
            EXPECT_EQ(row.s16TransmitFrequency, bHeld ? 50 + static_cast<S32>(b) : 0) << b;
            EXPECT_EQ(row.s16MaxDepth, bHeld ? 20 + static_cast<S32>(b) : 0) << b;
            EXPECT_EQ(row.s16MaxSignalLevel, bHeld ? 200 + static_cast<S32>(b) : 0) << b;
            EXPECT_EQ(row.s16NoiseFloor, bHeld ? 9 + static_cast<S32>(b) : 0) << b;
            // The receiver number follows from the beam index alone, so even V1's unfilled rows 5
            // to 7 get 1.
            EXPECT_EQ(row.s16RecieverNumber, b < 2 ? 0 : (b < 5 ? 2 : 1)) << b;
            EXPECT_EQ(row.s16Bandwidth, layout.bV2 ? 3 : 0) << b;
        }
    }
}

} // namespace
