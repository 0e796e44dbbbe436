// The colour table.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "color.h"

namespace {

// Checks the global 256-entry colour table by loading, fetching and copying sections of it. The
// tests overwrite that shared table, so the fixture saves all of it before each one and writes it
// back afterwards; the starting values they expect rely on this.
class ColorTable : public ::testing::Test {
protected:
    void SetUp() override { COLOR_vFetchColorTableSection(0, 256, m_saved.data()); }
    void TearDown() override { COLOR_vSetColorTableSection(0, 256, m_saved.data()); }
    std::array<COLOR, 256> m_saved{};
};

TEST_F(ColorTable, StartsWithTheInterfaceColours)
{
    const std::pair<int, COLOR> entries[] = {{0, 0xFFFF},   {1, 0xA618},   {35, 0xFFFF}, {80, 0x0000},
                                             {84, 0xFFFF},  {95, 0x8618},  {131, 0x0000}, {166, 0x2308},
                                             {237, 0x5ACB}, {240, 0xFF12}, {255, 0xFFFF}};
    for (const auto &[index, color] : entries) {
        EXPECT_EQ(gCOLOR_pcolColorTable[index], color) << index;
    }
}

TEST_F(ColorTable, SectionsLoadFetchAndCopy)
{
    const COLOR section[4] = {0x1111, 0x2222, 0x3333, 0x4444};
    COLOR_vSetColorTableSection(200, 4, section);
    COLOR out[4] = {};
    COLOR_vFetchColorTableSection(200, 4, out);
    EXPECT_EQ(std::vector<COLOR>(out, out + 4), std::vector<COLOR>(section, section + 4));
    // Entry 204 is the first after the section and must keep its starting colour.
    EXPECT_EQ(gCOLOR_pcolColorTable[204], 0xA700);

    // A count of 0 must leave the table alone, with no source to read.
    COLOR_vSetColorTableSection(10, 0, nullptr);
    EXPECT_EQ(gCOLOR_pcolColorTable[10], 0xA100);

    // A section past the last entry is cut there.
    COLOR big[300];
    std::fill(big, big + 300, 0x0F0F);
    // Only entries 250 to 255 exist, so six of the 300 are stored.
    COLOR_vSetColorTableSection(250, 300, big);
    EXPECT_EQ(gCOLOR_pcolColorTable[255], 0x0F0F);
    COLOR_vSetColorTableSection(256, 1, big);
    // Only 254 and 255 fit, so 255 receives entry 201.
    COLOR_vCopyColorTableSection(200, 254, 10);
    EXPECT_EQ(gCOLOR_pcolColorTable[255], 0x2222);

    // An overlapping forward copy repeats the first entries.
    COLOR_vCopyColorTableSection(200, 201, 3);
    EXPECT_EQ(gCOLOR_pcolColorTable[201], 0x1111);
    // Entry 202 reads the 0x1111 just written to 201, and 203 reads it from 202; a copy that
    // allowed for overlap would leave 0x3333 here.
    EXPECT_EQ(gCOLOR_pcolColorTable[203], 0x1111);
}

TEST_F(ColorTable, PointOfSaleAndStandardPalettesKeepEntry166)
{
    COLOR_vSetPOSPalette();
    EXPECT_EQ(gCOLOR_pcolColorTable[166], 0x2308);
    COLOR_vSetStandardPalette();
    EXPECT_EQ(gCOLOR_pcolColorTable[166], 0x2308);
}

} // namespace
