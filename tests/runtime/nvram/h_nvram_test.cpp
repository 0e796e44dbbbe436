// The stored-settings files: slot numbering, the byte layout of the files,
// reads and walks, damaged files, failed writes and the erase guard.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "h_nvram.h"
#include "setting_keys.h"
#include "test_root.h"

namespace {

std::string s_Path(const char *pcName)
{
    return test_support::DataDir() + "/" + pcName;
}

std::vector<unsigned char> s_Read(const char *pcName)
{
    std::ifstream in(s_Path(pcName), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void s_vWriteRaw(const char *pcName, const std::vector<unsigned char> &bytes)
{
    std::ofstream out(s_Path(pcName), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

U32 s_u32At(const std::vector<unsigned char> &bytes, size_t offset)
{
    return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 | static_cast<U32>(bytes[offset + 3]) << 24;
}

bool s_bWrite(FOURCHARID id, U32 u32Value)
{
    return H_NVRAM_bWriteFCID(NVR_ENTRY{id, DB_xU32(u32Value)}) != FALSE;
}

// The stored value of a key, or -1 when none.
long long s_llStored(FOURCHARID id)
{
    NVR_ENTRY entry{id, {}};
    return H_NVRAM_bGetItemByID(&entry) ? static_cast<long long>(entry.data.u32Val) : -1;
}

std::vector<std::pair<FOURCHARID, U32>> s_Walk(BOOLEAN (*pfnRead)(U32, NVR_ENTRY *))
{
    std::vector<std::pair<FOURCHARID, U32>> found;
    NVR_ENTRY entry{};
    for (U32 i = 0; pfnRead(i, &entry); i++) {
        found.emplace_back(entry.id, entry.data.u32Val);
    }
    return found;
}

class NvramFiles : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(H_NVRAM_bScratchNVR(H_NVRAM_SCRATCH_CODE1, H_NVRAM_SCRATCH_CODE2)); }
};

TEST(NvramSlots, KeysMapToTheirSlotsAndBack)
{
    struct Case {
        FOURCHARID id;
        U32 u32Slot;
    };
    const Case aCases[] = {
        {FCID("SLNG"), 28060}, // 21 x 1296 + 23 x 36 + 16
        {FCID("S000"), 0},      {FCID("SZZZ"), 46655},  {FCID("S00Z"), 35},
        {FCID("NVER"), 46656},  {FCID("CREV"), 46657},  {FCID("FFST"), 46658},
    };
    for (const Case &c : aCases) {
        U32 u32Slot = 0;
        EXPECT_TRUE(H_NVRAM_bSlotOfKey(c.id, &u32Slot)) << c.u32Slot;
        EXPECT_EQ(c.u32Slot, u32Slot);
        EXPECT_EQ(c.u32Slot, H_NVRAM_u32XlatID(c.id));
        EXPECT_EQ(c.id, H_NVRAM_fcidXlatNumber(c.u32Slot));
    }
    EXPECT_EQ(H_NVRAM_NO_KEY, H_NVRAM_fcidXlatNumber(46659));
    EXPECT_EQ(112240u, 4 * H_NVRAM_u32XlatID(FCID("SLNG")));
}

// The slots of the generated key table are worked out by the build's
// generator, independently of the file layer.
TEST(NvramSlots, EveryPersistedKeyHasTheGeneratedSlot)
{
    for (const SETTING_KEY &key : g_aSettingKeys) {
        U32 u32Slot = 0;
        ASSERT_TRUE(H_NVRAM_bSlotOfKey(key.fcid, &u32Slot));
        EXPECT_EQ(key.u32Slot, u32Slot);
        EXPECT_EQ(key.fcid, H_NVRAM_fcidXlatNumber(u32Slot));
    }
}

// Keys whose characters are not base-36 digits would fall on another key's
// slot: they are refused, and a write of one leaves that slot alone.
TEST_F(NvramFiles, KeysWithoutASlotAreRefused)
{
    EXPECT_EQ(H_NVRAM_u32XlatID(FCID("S01B")), H_NVRAM_u32XlatID(FCID("Sa1B")));
    ASSERT_TRUE(s_bWrite(FCID("S01B"), 7));
    ASSERT_TRUE(s_bWrite(FCID("S000"), 8));
    for (FOURCHARID id : {FCID("Sa1B"), FCID("S!00"), FCID("FXYZ"), FCID("ABCD"), FCID("S 00")}) {
        U32 u32Slot = 0;
        EXPECT_FALSE(H_NVRAM_bSlotOfKey(id, &u32Slot));
        EXPECT_FALSE(s_bWrite(id, 99));
    }
    H_NVRAM_vCloseFiles();
    EXPECT_EQ(7, s_llStored(FCID("S01B")));
    EXPECT_EQ(8, s_llStored(FCID("S000")));
}

// The files keep the layout of a store written in place.
TEST_F(NvramFiles, ValuesLandAtTheirOffsetsLittleEndian)
{
    ASSERT_TRUE(s_bWrite(FCID("SLNG"), 0x11223344));
    ASSERT_TRUE(s_bWrite(FCID("S001"), 0xA1B2C3D4));
    ASSERT_TRUE(s_bWrite(FCID("FFST"), 5));

    std::vector<unsigned char> entries = s_Read("nvr_entries.dat");
    ASSERT_EQ(4u * 46658 + 4, entries.size()); // as long as the highest slot written
    EXPECT_EQ(0x11223344u, s_u32At(entries, 112240));
    EXPECT_EQ(0xA1B2C3D4u, s_u32At(entries, 4));
    EXPECT_EQ(5u, s_u32At(entries, 186632));
    EXPECT_EQ(0u, s_u32At(entries, 0)); // a hole reads as zero

    std::vector<unsigned char> bits = s_Read("nvr_statbit.dat");
    ASSERT_EQ(5836u, bits.size());
    EXPECT_EQ(1u << 28, s_u32At(bits, 4 * 876));
    EXPECT_EQ(1u << 1, s_u32At(bits, 0));
    EXPECT_EQ(1u << 2, s_u32At(bits, 4 * 1458));

    for (const char *pcName : {"nvr_entries.dat", "nvr_statbit.dat"}) {
        struct stat st {};
        ASSERT_EQ(0, stat(s_Path(pcName).c_str(), &st));
        EXPECT_EQ(0644u, st.st_mode & 0777) << pcName;
    }
}

TEST_F(NvramFiles, ReadsByKeyNumberAndHeaderRow)
{
    NVR_ENTRY entry{FCID("SLNG"), DB_xU32(1)};
    EXPECT_FALSE(H_NVRAM_bGetItemByID(&entry));
    EXPECT_EQ(0xFFFFFFFFu, entry.id);
    EXPECT_EQ(0xFFFFFFFFu, entry.data.u32Val);

    entry = {FCID("XABC"), DB_xU32(1)}; // neither 'F', 'S' nor a header key
    EXPECT_FALSE(H_NVRAM_bGetItemByID(&entry));
    EXPECT_EQ(FCID("XABC"), entry.id);

    ASSERT_TRUE(s_bWrite(FCID("CREV"), 3));
    ASSERT_TRUE(s_bWrite(FCID("SLNG"), 4));
    H_NVRAM_vCloseFiles(); // read back from the files, not from memory
    EXPECT_EQ(3, s_llStored(FCID("CREV")));
    entry = {};
    EXPECT_TRUE(H_NVRAM_bGetItemByNumber(28060, &entry));
    EXPECT_EQ(4u, entry.data.u32Val);
    EXPECT_FALSE(H_NVRAM_bGetItemByNumber(28061, &entry));

    EXPECT_TRUE(H_NVRAM_bReadUnitHeaderEntry(1, &entry));
    EXPECT_EQ(FCID("CREV"), entry.id);
    EXPECT_EQ(3u, entry.data.u32Val);
    EXPECT_FALSE(H_NVRAM_bReadUnitHeaderEntry(14, &entry)); // end marker
    EXPECT_EQ(0xFFFFFFFFu, entry.id);
    EXPECT_FALSE(H_NVRAM_bReadUnitHeaderEntry(20, &entry));
}

TEST_F(NvramFiles, WalksReturnWrittenSlotsInSlotOrder)
{
    for (FOURCHARID id : {FCID("SZZZ"), FCID("SA00"), FCID("S001"), FCID("S00Z"), FCID("S010"), FCID("FFST"),
                          FCID("NVER")}) {
        ASSERT_TRUE(s_bWrite(id, H_NVRAM_u32XlatID(id)));
    }
    H_NVRAM_vCloseFiles();
    using Found = std::vector<std::pair<FOURCHARID, U32>>;
    EXPECT_EQ((Found{{FCID("S001"), 1}, {FCID("S00Z"), 35}, {FCID("S010"), 36}, {FCID("SA00"), 12960},
                     {FCID("SZZZ"), 46655}}),
              s_Walk(H_NVRAM_bReadSEntry));
    EXPECT_EQ((Found{{FCID("NVER"), 46656}, {FCID("FFST"), 46658}}), s_Walk(H_NVRAM_bReadFEntry));
}

// A marked slot that lies beyond the end of a cut-short entries file cannot
// be read: the walk passes over it, returns every readable slot of the same
// bitmap word, and no made-up value for the lost ones.
TEST_F(NvramFiles, UnreadableSlotsAreSkipped)
{
    for (FOURCHARID id : {FCID("S001"), FCID("S002"), FCID("S003")}) {
        ASSERT_TRUE(s_bWrite(id, 10));
    }
    std::vector<unsigned char> entries = s_Read("nvr_entries.dat");
    entries.resize(8); // slot 2 and 3 gone
    s_vWriteRaw("nvr_entries.dat", entries);
    std::vector<unsigned char> bits = s_Read("nvr_statbit.dat");
    bits[0] |= 0x1; // slot 0 marked and readable again
    s_vWriteRaw("nvr_statbit.dat", bits);
    H_NVRAM_vCloseFiles();
    using Found = std::vector<std::pair<FOURCHARID, U32>>;
    EXPECT_EQ((Found{{FCID("S000"), 0}, {FCID("S001"), 10}}), s_Walk(H_NVRAM_bReadSEntry));

}

TEST_F(NvramFiles, ShortBitmapLoadsPaddedWithZeroWords)
{
    ASSERT_TRUE(s_bWrite(FCID("S001"), 1));
    ASSERT_TRUE(s_bWrite(FCID("SLNG"), 2));
    std::vector<unsigned char> bits = s_Read("nvr_statbit.dat");
    s_vWriteRaw("nvr_statbit.dat", {bits.begin(), bits.begin() + 6}); // a word and a half
    H_NVRAM_vCloseFiles();
    EXPECT_EQ(1, s_llStored(FCID("S001")));
    EXPECT_EQ(-1, s_llStored(FCID("SLNG")));
    // A new mark extends the file to its word, as an in-place write would.
    ASSERT_TRUE(s_bWrite(FCID("S0A0"), 3)); // slot 360: word 11
    EXPECT_EQ(48u, s_Read("nvr_statbit.dat").size());
}

// A write that cannot reach the files reports failure and changes nothing:
// the temporary file's place is taken by a directory.
TEST_F(NvramFiles, FailedWriteIsReportedAndKeepsTheOldValue)
{
    ASSERT_TRUE(s_bWrite(FCID("S001"), 1));
    ASSERT_EQ(0, mkdir(s_Path("nvr_entries.dat.new").c_str(), 0755));
    EXPECT_FALSE(s_bWrite(FCID("S001"), 2));
    EXPECT_FALSE(s_bWrite(FCID("S002"), 2));
    NVR_ENTRY batch[] = {{FCID("S001"), DB_xU32(3)}, {FCID("S003"), DB_xU32(3)}};
    EXPECT_FALSE(H_NVRAM_bWriteFCIDs(batch, 2, nullptr));
    EXPECT_EQ(1, s_llStored(FCID("S001")));
    EXPECT_EQ(-1, s_llStored(FCID("S002")));
    ASSERT_EQ(0, rmdir(s_Path("nvr_entries.dat.new").c_str()));
    H_NVRAM_vCloseFiles();
    EXPECT_EQ(1, s_llStored(FCID("S001")));
    EXPECT_EQ(-1, s_llStored(FCID("S003")));

    // The bitmap cannot be replaced: the value is in, but not marked.
    ASSERT_EQ(0, mkdir(s_Path("nvr_statbit.dat.new").c_str(), 0755));
    EXPECT_FALSE(s_bWrite(FCID("S002"), 2));
    EXPECT_EQ(-1, s_llStored(FCID("S002")));
    ASSERT_EQ(0, rmdir(s_Path("nvr_statbit.dat.new").c_str()));
    EXPECT_TRUE(s_bWrite(FCID("S002"), 2));
    EXPECT_EQ(2, s_llStored(FCID("S002")));
}

TEST_F(NvramFiles, EraseNeedsBothGuardCodes)
{
    ASSERT_TRUE(s_bWrite(FCID("S001"), 1));
    SONAR_DATA_BLOCK sonar{};
    ASSERT_TRUE(H_NVRAM_bWriteSonarData(&sonar));
    EXPECT_EQ(STATE_ACTIVE, H_NVRAM_eInit());
    const U32 aBadCodes[][2] = {{0, 0},
                                {H_NVRAM_SCRATCH_CODE1, 0},
                                {0, H_NVRAM_SCRATCH_CODE2},
                                {H_NVRAM_SCRATCH_CODE2, H_NVRAM_SCRATCH_CODE1}};
    for (const auto &codes : aBadCodes) {
        EXPECT_FALSE(H_NVRAM_bScratchNVR(codes[0], codes[1]));
    }
    EXPECT_EQ(1, s_llStored(FCID("S001")));

    EXPECT_TRUE(H_NVRAM_bScratchNVR(H_NVRAM_SCRATCH_CODE1, H_NVRAM_SCRATCH_CODE2));
    for (const char *pcName : {"sonar.dat", "personal.dat", "nvr_statbit.dat", "nvr_entries.dat"}) {
        struct stat st {};
        EXPECT_NE(0, stat(s_Path(pcName).c_str(), &st)) << pcName;
    }
    EXPECT_EQ(STATE_VIRGIN, H_NVRAM_eInit());
    EXPECT_EQ(-1, s_llStored(FCID("S001")));
    ASSERT_TRUE(s_bWrite(FCID("S002"), 2));
    using Found = std::vector<std::pair<FOURCHARID, U32>>;
    EXPECT_EQ((Found{{FCID("S002"), 2}}), s_Walk(H_NVRAM_bReadSEntry));
}

// The settings wipe of a PC program erases the user's settings and blocks
// but keeps the unit's identity rows (and the layout version), as a factory
// reset does; the files read back after a restart as holding only those.
TEST_F(NvramFiles, SettingsWipeKeepsTheIdentity)
{
    for (const auto &[id, value] : std::initializer_list<std::pair<FOURCHARID, U32>>{
             {FCID("NVER"), 0xFFFFFFF8}, {FCID("CREV"), 2}, {FCID("SMDL"), 573}, {FCID("SENU"), 789},
             {FCID("SEDU"), 12345}, {FCID("SMAC"), 0}, {FCID("SLNG"), 3}, {FCID("S001"), 1}, {FCID("FFST"), 4}}) {
        ASSERT_TRUE(s_bWrite(id, value));
    }
    SONAR_DATA_BLOCK sonar{};
    PERSONALIZATION_DATA_BLOCK person{};
    ASSERT_TRUE(H_NVRAM_bWriteSonarData(&sonar));
    ASSERT_TRUE(H_NVRAM_bWritePersonalizationData(&person));

    EXPECT_FALSE(H_NVRAM_bScratchKeepingIdentity(0, H_NVRAM_SCRATCH_CODE2));
    EXPECT_EQ(3, s_llStored(FCID("SLNG")));
    ASSERT_TRUE(H_NVRAM_bScratchKeepingIdentity(H_NVRAM_SCRATCH_CODE1, H_NVRAM_SCRATCH_CODE2));
    H_NVRAM_vCloseFiles();
    for (const char *pcName : {"sonar.dat", "personal.dat"}) {
        struct stat st {};
        EXPECT_NE(0, stat(s_Path(pcName).c_str(), &st)) << pcName;
    }
    using Found = std::vector<std::pair<FOURCHARID, U32>>;
    EXPECT_EQ((Found{{FCID("SEDU"), 12345}, {FCID("SENU"), 789}, {FCID("SMAC"), 0}, {FCID("SMDL"), 573}}),
              s_Walk(H_NVRAM_bReadSEntry));
    EXPECT_EQ((Found{{FCID("NVER"), 0xFFFFFFF8}, {FCID("CREV"), 2}}), s_Walk(H_NVRAM_bReadFEntry));
    EXPECT_EQ(STATE_ACTIVE, H_NVRAM_eInit());
}

TEST_F(NvramFiles, BlocksAreReadAndWrittenWhole)
{
    SONAR_DATA_BLOCK sonar{};
    PERSONALIZATION_DATA_BLOCK person{};
    EXPECT_FALSE(H_NVRAM_bReadSonarData(&sonar));
    EXPECT_FALSE(H_NVRAM_bReadPersonalizationData(&person));
    for (U16 i = 0; i < 254; i++) {
        sonar.data[i] = static_cast<U16>(0x0100 + i);
    }
    person.data[0] = 0x4241; // "AB"
    ASSERT_TRUE(H_NVRAM_bWriteSonarData(&sonar));
    ASSERT_TRUE(H_NVRAM_bWritePersonalizationData(&person));
    std::vector<unsigned char> bytes = s_Read("sonar.dat");
    ASSERT_EQ(508u, bytes.size());
    EXPECT_EQ(0x00, bytes[0]);
    EXPECT_EQ(0x01, bytes[1]);
    EXPECT_EQ(252u, s_Read("personal.dat").size());

    SONAR_DATA_BLOCK sonarBack{};
    PERSONALIZATION_DATA_BLOCK personBack{};
    EXPECT_TRUE(H_NVRAM_bReadSonarData(&sonarBack));
    EXPECT_TRUE(H_NVRAM_bReadPersonalizationData(&personBack));
    EXPECT_EQ(0x01FDu, sonarBack.data[253]);
    EXPECT_EQ(0x4241u, personBack.data[0]);

    s_vWriteRaw("sonar.dat", std::vector<unsigned char>(507, 0)); // one byte short
    EXPECT_FALSE(H_NVRAM_bReadSonarData(&sonarBack));
}

} // namespace
