// The NVRAM task: the start on empty, foreign and damaged files, the save
// batch in each system state, and (last, with the task running) loading,
// change notices, requests and the shut-down save.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <filesystem>
#include <csignal>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <thread>
#include <unistd.h>

#include "h_database.h"
#include "h_memory.h"
#include "item_priority.h"
#include "l_mbox.h"
#include "l_sema.h"
#include "linuxsvc.h"
#include "nvram_disk.h"
#include "system_state.h"
#include "t_nvram.h"
#include "test_root.h"

namespace {

nvram_disk::Store s_Disk()
{
    return nvram_disk::Store(test_support::DataDir());
}

void s_vStore(std::initializer_list<std::pair<FOURCHARID, U32>> values)
{
    for (const auto &[id, value] : values) {
        ASSERT_TRUE(H_NVRAM_bWriteFCID(NVR_ENTRY{id, DB_xU32(value)}));
    }
    H_NVRAM_vCloseFiles();
}

long long s_llDb(FOURCHARID id)
{
    U32 u32Value = 0;
    return H_DATABASE_bFetchU32(id, &u32Value, nullptr, nullptr) ? static_cast<long long>(u32Value) : -1;
}

ino_t s_Inode(const char *pcName)
{
    struct stat st {};
    stat((test_support::DataDir() + "/" + pcName).c_str(), &st);
    return st.st_ino;
}

class NvramStart : public testing::Test {
protected:
    void SetUp() override
    {
        H_DATABASE_vInit();
        ASSERT_TRUE(H_NVRAM_bScratchNVR(H_NVRAM_SCRATCH_CODE1, H_NVRAM_SCRATCH_CODE2));
    }
};

TEST_F(NvramStart, FirstStartOnAnEmptyDataDirectory)
{
    std::filesystem::remove_all(test_support::DataDir());
    T_NVRAM_vInitHardware();
    EXPECT_EQ(1, s_llDb(FCID("CNVR")));
    nvram_disk::Store disk = s_Disk();
    EXPECT_EQ(T_NVRAM_LAYOUT_VERSION, disk.Value(FCID("NVER")));
    EXPECT_EQ(4u * 46656 + 4, disk.entries.size()); // nothing else stored
}

// Damaged files are rebuilt like files of another layout: the unit starts
// with its defaults instead of stopping at every start.
TEST_F(NvramStart, DamagedFilesAreRebuiltNotFatal)
{
    const std::string dir = test_support::DataDir();
    struct Damage {
        const char *pcWhat;
        std::vector<unsigned char> bits;
        std::vector<unsigned char> entries;
    };
    std::vector<unsigned char> bitsNver(5836, 0);
    bitsNver[4 * 1458] = 0x01; // "NVER" marked
    const Damage aDamages[] = {
        {"bitmap cut to a few bytes", {0x08, 0x00, 0x10}, std::vector<unsigned char>(16, 0xAA)},
        {"entries cut before the version", bitsNver, std::vector<unsigned char>(100, 0)},
        {"entries file missing", bitsNver, {}},
    };
    for (const Damage &damage : aDamages) {
        SCOPED_TRACE(damage.pcWhat);
        H_DATABASE_vInit();
        EXPECT_TRUE(H_NVRAM_bScratchNVR(H_NVRAM_SCRATCH_CODE1, H_NVRAM_SCRATCH_CODE2));
        FILE *pBits = fopen((dir + "/nvr_statbit.dat").c_str(), "wb");
        fwrite(damage.bits.data(), 1, damage.bits.size(), pBits);
        fclose(pBits);
        if (!damage.entries.empty()) {
            FILE *pEntries = fopen((dir + "/nvr_entries.dat").c_str(), "wb");
            fwrite(damage.entries.data(), 1, damage.entries.size(), pEntries);
            fclose(pEntries);
        }
        T_NVRAM_vInitHardware();
        EXPECT_EQ(1, s_llDb(FCID("CNVR")));
        EXPECT_EQ(T_NVRAM_LAYOUT_VERSION, s_Disk().Value(FCID("NVER")));
    }
}

// Marks of slots no setting uses (keys an older software or a careless peer
// wrote, or 512 bytes of 0xFF over the start of the bitmap: 4096 marks) are
// dropped at start; the known settings, the identity and the blocks stay.
// Loading such marks made a key for each until the allocator was empty;
// rebuilding the files for them cost the user every setting.
TEST_F(NvramStart, UnknownMarksAreDroppedTheKnownSettingsKept)
{
    const char *const apcDamage[] = {"72 keys of no setting", "512 bytes of 0xFF over the bitmap's start"};
    for (const char *pcDamage : apcDamage) {
        SCOPED_TRACE(pcDamage);
        H_DATABASE_vInit();
        EXPECT_TRUE(H_NVRAM_bScratchNVR(H_NVRAM_SCRATCH_CODE1, H_NVRAM_SCRATCH_CODE2));
        s_vStore({{FCID("NVER"), T_NVRAM_LAYOUT_VERSION}, {FCID("SMDL"), 573}, {FCID("SENU"), 789},
                  {FCID("CREV"), 2}, {FCID("SLNG"), 3}});
        PERSONALIZATION_DATA_BLOCK person{};
        person.data[0] = 0x4A;
        ASSERT_TRUE(H_NVRAM_bWritePersonalizationData(&person));
        if (pcDamage == apcDamage[0]) {
            for (U32 i = 0; i < 72; i++) {
                const char acKey[] = {'S', 'Y', static_cast<char>('A' + i / 10), static_cast<char>('0' + i % 10)};
                const FOURCHARID id = static_cast<FOURCHARID>(acKey[0]) | static_cast<FOURCHARID>(acKey[1]) << 8 |
                                      static_cast<FOURCHARID>(acKey[2]) << 16 |
                                      static_cast<FOURCHARID>(acKey[3]) << 24;
                ASSERT_TRUE(H_NVRAM_bWriteFCID(NVR_ENTRY{id, DB_xU32(i)}));
            }
            H_NVRAM_vCloseFiles();
        } else {
            FILE *pBits = fopen((test_support::DataDir() + "/nvr_statbit.dat").c_str(), "r+b");
            ASSERT_NE(nullptr, pBits);
            const std::vector<unsigned char> ones(512, 0xFF);
            fwrite(ones.data(), 1, ones.size(), pBits);
            fclose(pBits);
        }
        ASSERT_LE(72u, H_NVRAM_u32UnknownMarks());

        testing::internal::CaptureStdout();
        T_NVRAM_vInitHardware();
        const std::string sLog = testing::internal::GetCapturedStdout();
        EXPECT_NE(std::string::npos, sLog.find("of no known key dropped")) << sLog;
        H_NVRAM_vCloseFiles(); // as at the next start
        EXPECT_EQ(0u, H_NVRAM_u32UnknownMarks());
        nvram_disk::Store disk = s_Disk();
        EXPECT_EQ(T_NVRAM_LAYOUT_VERSION, disk.Value(FCID("NVER")));
        EXPECT_EQ(3, disk.Value(FCID("SLNG")));
        EXPECT_EQ(789, disk.Value(FCID("SENU")));
        EXPECT_EQ(573, disk.Value(FCID("SMDL")));
        EXPECT_EQ(2, disk.Value(FCID("CREV")));
        EXPECT_EQ(-1, disk.Value(FCID("SYA0")));
        EXPECT_EQ(-1, disk.Value(FCID("S000")));
        PERSONALIZATION_DATA_BLOCK back{};
        EXPECT_TRUE(H_NVRAM_bReadPersonalizationData(&back));
        EXPECT_EQ(0x4A, back.data[0]);
    }
}

// A bitmap replaced by junk, cut to nothing or cut short no longer marks the
// identity, although the entries file still holds it: the identity is read
// from the entries then, written into the rebuilt files, and the log names
// what was kept. All ones ("none") is not taken for identity; 0 is, for the
// rows every unit stores (the others' slots are holes until set).
TEST_F(NvramStart, IdentityIsReadFromTheEntriesWhenTheBitmapIsDamaged)
{
    const std::string dir = test_support::DataDir();
    struct Damage {
        const char *pcWhat;
        std::vector<unsigned char> bits;
    };
    const Damage aDamages[] = {
        {"512 bytes of 0xFF", std::vector<unsigned char>(512, 0xFF)},
        {"0 bytes", {}},
        {"2000 bytes", std::vector<unsigned char>(2000, 0)},
    };
    for (const Damage &damage : aDamages) {
        SCOPED_TRACE(damage.pcWhat);
        H_DATABASE_vInit();
        EXPECT_TRUE(H_NVRAM_bScratchNVR(H_NVRAM_SCRATCH_CODE1, H_NVRAM_SCRATCH_CODE2));
        s_vStore({{FCID("NVER"), T_NVRAM_LAYOUT_VERSION}, {FCID("SMDL"), 573}, {FCID("SENU"), 789},
                  {FCID("SENB"), 788}, {FCID("SEDU"), 12345}, {FCID("SETB"), 0}, {FCID("SCOM"), 0xFFFFFFFF},
                  {FCID("SEDB"), 0xFFFFFFFF}, {FCID("SEIB"), 0xFFFFFFFF}, {FCID("SEIU"), 0xFFFFFFFF},
                  {FCID("CREV"), 2}, {FCID("SLNG"), 3}});
        std::vector<unsigned char> bits = damage.bits;
        if (!bits.empty() && bits[0] == 0) {
            // The cut copy keeps what the first 2000 bytes marked.
            const std::vector<unsigned char> whole = nvram_disk::Read(dir + "/nvr_statbit.dat");
            std::copy(whole.begin(), whole.begin() + static_cast<long>(bits.size()), bits.begin());
        }
        FILE *pBits = fopen((dir + "/nvr_statbit.dat").c_str(), "wb");
        ASSERT_NE(nullptr, pBits);
        if (!bits.empty()) {
            fwrite(bits.data(), 1, bits.size(), pBits);
        }
        fclose(pBits);

        testing::internal::CaptureStdout();
        T_NVRAM_vInitHardware();
        const std::string sLog = testing::internal::GetCapturedStdout();
        EXPECT_EQ(573, s_llDb(FCID("SMDL")));
        EXPECT_EQ(789, s_llDb(FCID("SENU")));
        EXPECT_EQ(788, s_llDb(FCID("SENB")));
        EXPECT_EQ(12345, s_llDb(FCID("SEDU")));
        EXPECT_EQ(2, s_llDb(FCID("CREV")));
        EXPECT_EQ(0, s_llDb(FCID("SETB")));
        EXPECT_EQ(-1, s_llDb(FCID("SCOM")));
        EXPECT_EQ(-1, s_llDb(FCID("SLNG")));
        EXPECT_NE(std::string::npos, sLog.find("identity kept: CREV SMDL SENB SENU SEDU SETB;")) << sLog;
        EXPECT_NE(std::string::npos, sLog.find("not found: SCFO SEDB SEIB SEIU SCOM SSTD SMAC")) << sLog;
        EXPECT_EQ(std::string::npos, sLog.find("unit identity kept")) << sLog;
        EXPECT_EQ(T_NVRAM_LAYOUT_VERSION, s_Disk().Value(FCID("NVER")));
        EXPECT_EQ(0u, H_NVRAM_u32UnknownMarks());
    }
}

// A finished unit keeps its identity through every damage of the bitmap or
// of the version word and through a change of the layout: rows whose marks
// are lost are read from the entries (a 0 stored there too) and marked
// again, so that the next start reads them as stored; without its serial
// number the unit would fall back to burn-in. The settings stay when the
// version reads right; identity rows never set stay unstored.
TEST_F(NvramStart, IdentitySurvivesEveryDamageAndLayoutChange)
{
    using Bytes = std::vector<unsigned char>;
    auto clear = [](Bytes &bits, FOURCHARID id) {
        const unsigned long slot = nvram_disk::Slot(id);
        bits[4 * (slot / 32) + slot % 32 / 8] &= static_cast<unsigned char>(~(1u << (slot % 8)));
    };
    auto version = [](Bytes &entries, U32 u32Version) {
        for (int i = 0; i < 4; i++) {
            entries[4 * H_NVRAM_SLOT_NVER + static_cast<size_t>(i)] = static_cast<unsigned char>(u32Version >> (8 * i));
        }
    };
    struct Damage {
        const char *pcWhat;
        std::function<void(Bytes &bits, Bytes &entries)> damage;
        const char *pcLog; // what the start logs
        bool bSettingsKept;
    };
    const char *const pcRebuilt = "identity kept: CREV SCFO SMDL SENB SENU SEDB SEDU SEIB SEIU SETB; not found: "
                                  "SCOM SSTD SMAC";
    const Damage aDamages[] = {
        {"the bitmap word holding SENU's mark zeroed",
         [](Bytes &bits, Bytes &) {
             std::fill_n(bits.begin() + static_cast<long>(4 * (nvram_disk::Slot(FCID("SENU")) / 32)), 4, 0);
         },
         "read from the entries: SENB SENU", true},
        {"the marks of SENB and SENU cleared",
         [&](Bytes &bits, Bytes &) {
             clear(bits, FCID("SENB"));
             clear(bits, FCID("SENU"));
         },
         "read from the entries: SENB SENU", true},
        {"the mark of SETB, stored as 0, cleared", [&](Bytes &bits, Bytes &) { clear(bits, FCID("SETB")); },
         "read from the entries: SETB", true},
        {"the version word 0", [&](Bytes &, Bytes &entries) { version(entries, 0); }, pcRebuilt, false},
        {"the version word all ones", [&](Bytes &, Bytes &entries) { version(entries, 0xFFFFFFFF); }, pcRebuilt,
         false},
        {"the version word with one bit flipped",
         [&](Bytes &, Bytes &entries) { version(entries, T_NVRAM_LAYOUT_VERSION ^ 0x00010000); }, pcRebuilt, false},
        {"another layout's version", [&](Bytes &, Bytes &entries) { version(entries, 0xFFFFFFF7); }, pcRebuilt,
         false},
    };
    const std::pair<FOURCHARID, U32> aIdentity[] = {
        {FCID("CREV"), 2},     {FCID("SMDL"), 573}, {FCID("SENB"), 788}, {FCID("SENU"), 789},
        {FCID("SEDB"), 12345}, {FCID("SEDU"), 12345}, {FCID("SEIB"), 6}, {FCID("SEIU"), 6},
        {FCID("SETB"), 0},     {FCID("SCFO"), 9},
    };
    const std::string dir = test_support::DataDir();
    for (const Damage &d : aDamages) {
        SCOPED_TRACE(d.pcWhat);
        H_DATABASE_vInit();
        EXPECT_TRUE(H_NVRAM_bScratchNVR(H_NVRAM_SCRATCH_CODE1, H_NVRAM_SCRATCH_CODE2));
        for (const auto &[id, value] : aIdentity) {
            ASSERT_TRUE(H_NVRAM_bWriteFCID(NVR_ENTRY{id, DB_xU32(value)}));
        }
        s_vStore({{FCID("NVER"), T_NVRAM_LAYOUT_VERSION}, {FCID("SLNG"), 3}});
        Bytes bits = nvram_disk::Read(dir + "/nvr_statbit.dat");
        Bytes entries = nvram_disk::Read(dir + "/nvr_entries.dat");
        d.damage(bits, entries);
        for (const auto &[pcName, bytes] :
             {std::pair{"/nvr_statbit.dat", &bits}, std::pair{"/nvr_entries.dat", &entries}}) {
            FILE *pFile = fopen((dir + pcName).c_str(), "wb");
            ASSERT_NE(nullptr, pFile);
            fwrite(bytes->data(), 1, bytes->size(), pFile);
            fclose(pFile);
        }

        testing::internal::CaptureStdout();
        T_NVRAM_vInitHardware();
        const std::string sLog = testing::internal::GetCapturedStdout();
        EXPECT_NE(std::string::npos, sLog.find(d.pcLog)) << sLog;
        H_NVRAM_vCloseFiles(); // as at the next start
        nvram_disk::Store disk = s_Disk();
        EXPECT_EQ(T_NVRAM_LAYOUT_VERSION, disk.Value(FCID("NVER")));
        for (const auto &[id, value] : aIdentity) {
            EXPECT_EQ(value, disk.Value(id)) << std::string(reinterpret_cast<const char *>(&id), 4);
        }
        for (FOURCHARID id : {FCID("SCOM"), FCID("SSTD"), FCID("SMAC")}) {
            EXPECT_EQ(-1, disk.Value(id)) << std::string(reinterpret_cast<const char *>(&id), 4);
        }
        EXPECT_EQ(d.bSettingsKept ? 3 : -1, disk.Value(FCID("SLNG")));
    }
}

// A rebuild keeps a stored model number only when it is a model.
TEST_F(NvramStart, RebuildDropsAModelNumberThatIsNoModel)
{
    struct Case {
        const char *pcWhat;
        U32 u32Version;
        U32 u32Model;
        long long llKept;
    };
    const Case aCases[] = {
        {"no version, garbage model", 0, 0xAAAAAAAA, -1},
        {"another layout, garbage model", 0xFFFFFFF7, 0xAAAAAAAA, -1},
        {"another layout, real model", 0xFFFFFFF7, 573, 573},
    };
    for (const Case &c : aCases) {
        SCOPED_TRACE(c.pcWhat);
        H_DATABASE_vInit();
        EXPECT_TRUE(H_NVRAM_bScratchNVR(H_NVRAM_SCRATCH_CODE1, H_NVRAM_SCRATCH_CODE2));
        s_vStore({{FCID("SMDL"), c.u32Model}, {FCID("SENU"), 789}});
        if (c.u32Version != 0) {
            s_vStore({{FCID("NVER"), c.u32Version}});
        }
        T_NVRAM_vInitHardware();
        EXPECT_EQ(c.llKept, s_llDb(FCID("SMDL")));
        EXPECT_EQ(T_NVRAM_LAYOUT_VERSION, s_Disk().Value(FCID("NVER")));
    }
}

// Without room for the settings files (here: a file-size limit below the
// version's place in the entries file, though above the place of most
// settings) the unit runs on its defaults and says so in "CNVR". Nothing is
// written: settings stored without the version would be taken for damage and
// rebuilt at the next start. The blocks already stored stay.
TEST_F(NvramStart, NoRoomForTheFilesRunsOnDefaultsWithoutRebuilding)
{
    SONAR_DATA_BLOCK sonar{};
    sonar.data[3] = 33;
    ASSERT_TRUE(H_NVRAM_bWriteSonarData(&sonar));
    struct rlimit old {};
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &old));
    void (*pfnOld)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 128 * 1024;
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
    for (int nStart = 0; nStart < 2; nStart++) {
        H_DATABASE_vInit();
        H_NVRAM_vCloseFiles();
        T_NVRAM_vInitHardware();
        EXPECT_EQ(0, s_llDb(FCID("CNVR")));
        EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL));
        EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SLNG"), 4, P_NORMAL)); // slot 28060: it would fit
        T_NVRAM_vHandleDataSave();
    }
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, pfnOld);
    SONAR_DATA_BLOCK back{};
    EXPECT_TRUE(H_NVRAM_bReadSonarData(&back));
    EXPECT_EQ(33, back.data[3]);
    EXPECT_FALSE(std::filesystem::exists(test_support::DataDir() + "/nvr_entries.dat"));
}

// Files of another layout found without room to rebuild them stay as they
// are, the identity in them, for a start with room: the unit runs on its
// defaults and its identity meanwhile.
TEST_F(NvramStart, NoRoomToRebuildKeepsTheOldFiles)
{
    s_vStore({{FCID("NVER"), 0xFFFFFFF7}, {FCID("SENU"), 789}, {FCID("SMDL"), 573}});
    struct rlimit old {};
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &old));
    void (*pfnOld)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 128 * 1024; // below the version's place in the entries file
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
    T_NVRAM_vInitHardware();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, pfnOld);
    EXPECT_EQ(0, s_llDb(FCID("CNVR")));
    EXPECT_EQ(789, s_llDb(FCID("SENU")));
    H_NVRAM_vCloseFiles();
    nvram_disk::Store disk = s_Disk();
    EXPECT_EQ(0xFFFFFFF7, disk.Value(FCID("NVER")));
    EXPECT_EQ(789, disk.Value(FCID("SENU")));
    EXPECT_EQ(573, disk.Value(FCID("SMDL")));
}

// Something other than a file where a settings file belongs (a pipe, which
// an open would wait on for ever, or a folder, which no write can replace)
// is refused: the unit runs on its defaults and leaves it as it is.
TEST_F(NvramStart, APipeOrAFolderInPlaceOfAFileIsRefused)
{
    const std::string dir = test_support::DataDir();
    for (const char *pcName : {"nvr_statbit.dat", "nvr_entries.dat", "sonar.dat"}) {
        for (bool bPipe : {true, false}) {
            SCOPED_TRACE(std::string(pcName) + (bPipe ? " pipe" : " folder"));
            H_DATABASE_vInit();
            EXPECT_TRUE(H_NVRAM_bScratchNVR(H_NVRAM_SCRATCH_CODE1, H_NVRAM_SCRATCH_CODE2));
            const std::string path = dir + "/" + pcName;
            ASSERT_EQ(0, bPipe ? mkfifo(path.c_str(), 0644) : mkdir(path.c_str(), 0755));
            T_NVRAM_vInitHardware();
            EXPECT_EQ(0, s_llDb(FCID("CNVR")));
            SONAR_DATA_BLOCK sonar{};
            EXPECT_FALSE(H_NVRAM_bReadSonarData(&sonar) && std::string(pcName) == "sonar.dat");
            struct stat st {};
            ASSERT_EQ(0, lstat(path.c_str(), &st));
            EXPECT_EQ(bPipe, S_ISFIFO(st.st_mode));
            if (bPipe) {
                unlink(path.c_str());
            } else {
                rmdir(path.c_str());
            }
        }
    }
}

class NvramSave : public NvramStart {
protected:
    void SetUp() override
    {
        NvramStart::SetUp();
        T_NVRAM_vInitHardware();
        H_NVRAM_vCloseFiles();
    }
};

// In the burn-in and point-of-sale states only the save-always list is kept.
TEST_F(NvramSave, BatchSavesByState)
{
    struct Case {
        int nState; // 0: no "CCST" at all
        bool bLanguageSaved;
        bool bSonarSaved;
    };
    const Case aCases[] = {
        {0, false, false},
        {STATE_NORMAL_RUN, true, true},
        {STATE_SIMULATION, true, true},
        {STATE_BURN_IN, true, false},
        {STATE_POINT_OF_SALE, true, false},
        {STATE_PRE_POINT_OF_SALE, true, true},
    };
    for (const Case &c : aCases) {
        SCOPED_TRACE(c.nState);
        H_DATABASE_vInit();
        EXPECT_TRUE(H_NVRAM_bScratchNVR(H_NVRAM_SCRATCH_CODE1, H_NVRAM_SCRATCH_CODE2));
        if (c.nState != 0) {
            EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("CCST"), static_cast<U32>(c.nState), P_NORMAL));
        }
        EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SLNG"), 4, P_NORMAL));
        EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SSPL"), 2, P_NORMAL));
        T_NVRAM_vHandleDataSave();
        nvram_disk::Store disk = s_Disk();
        EXPECT_EQ(c.bLanguageSaved ? 4 : -1, disk.Value(FCID("SLNG")));
        EXPECT_EQ(c.bSonarSaved ? 2 : -1, disk.Value(FCID("SSPL")));
    }
}

TEST_F(NvramSave, OnlyChangedValuesAreWritten)
{
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL));
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SLNG"), 4, P_NORMAL));
    EXPECT_FALSE(H_DATABASE_bUpdateValueFloat(FCID("SDPO"), -1.5f, P_NORMAL));
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("FFST"), 1, P_NORMAL));
    T_NVRAM_vHandleDataSave();
    ino_t entries = s_Inode("nvr_entries.dat");
    ino_t bits = s_Inode("nvr_statbit.dat");

    T_NVRAM_vHandleDataSave(); // nothing changed: neither file is replaced
    EXPECT_EQ(entries, s_Inode("nvr_entries.dat"));
    EXPECT_EQ(bits, s_Inode("nvr_statbit.dat"));

    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SLNG"), 5, P_NORMAL)); // a marked slot: the bitmap stays
    T_NVRAM_vHandleDataSave();
    EXPECT_NE(entries, s_Inode("nvr_entries.dat"));
    EXPECT_EQ(bits, s_Inode("nvr_statbit.dat"));

    nvram_disk::Store disk = s_Disk();
    EXPECT_EQ(5, disk.Value(FCID("SLNG")));
    EXPECT_EQ(1, disk.Value(FCID("FFST")));
    DB_DATA_TYPE offset = DB_xFloat(-1.5f);
    EXPECT_EQ(offset.RawData, disk.Value(FCID("SDPO")));
}

// Keys that have no slot of their own never reach another key's slot.
TEST_F(NvramSave, KeysWithoutASlotAreNotSaved)
{
    s_vStore({{FCID("S01B"), 7}, {FCID("S000"), 8}});
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL));
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("Sa1B"), 5, P_NORMAL));
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("S#00"), 5, P_NORMAL));
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("FXYZ"), 5, P_NORMAL));
    T_NVRAM_vHandleDataSave();
    nvram_disk::Store disk = s_Disk();
    EXPECT_EQ(7, disk.Value(FCID("S01B")));
    EXPECT_EQ(8, disk.Value(FCID("S000")));
}

TEST(NvramHeader, RowsOfTheIdentityKeys)
{
    EXPECT_EQ(0u, T_NVRAM_u32FetchItemNumber(FCID("NVER")));
    EXPECT_EQ(3u, T_NVRAM_u32FetchItemNumber(FCID("SMDL")));
    EXPECT_EQ(13u, T_NVRAM_u32FetchItemNumber(FCID("SMAC")));
    EXPECT_EQ(0xFFFFFFFFu, T_NVRAM_u32FetchItemNumber(FCID("SLNG")));
    EXPECT_EQ(0xFFFFFFFFu, T_NVRAM_u32FetchItemNumber(0xFFFFFFF0));
}

// ---- The running task. It is started once, by the first of these cases,
// on files stored beforehand; the cases run in order.

template <typename PRED> bool s_bEventually(PRED pred)
{
    for (int i = 0; i < 300; i++) {
        if (pred()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

template <typename MSG> MSG *s_pNew(CMD_ID cmd)
{
    auto *pMsg = static_cast<MSG *>(H_MEMORY_pvCalloc(1, sizeof(MSG)));
    reinterpret_cast<GENERIC_MESSAGE *>(pMsg)->Cmd = cmd;
    return pMsg;
}

class NvramTask : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static bool s_bStarted = false;
        if (s_bStarted) {
            return;
        }
        s_bStarted = true;
        H_DATABASE_vInit();
        EXPECT_TRUE(H_NVRAM_bScratchNVR(H_NVRAM_SCRATCH_CODE1, H_NVRAM_SCRATCH_CODE2));
        // "S001" is no setting of this software: its mark is not loaded.
        // "SICE" (a boolean) and "SCF1" (a band edge, at most 250) hold
        // values outside their ranges.
        s_vStore({{FCID("NVER"), T_NVRAM_LAYOUT_VERSION}, {FCID("SENU"), 1234}, {FCID("S101"), 5},
                  {FCID("SLNG"), 3}, {FCID("S001"), 6}, {FCID("SICE"), 2}, {FCID("SCF1"), 0xFFFFFFFF}});
        EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("CCST"), STATE_NORMAL_RUN, P_NORMAL));
        L_MBOX_DefineSema(M_NVRAM, SEMA_MBOX_NVRAM);
        testing::internal::CaptureStdout();
        L_TASK_Start(NVRTASK);
        const bool bStarted = s_bEventually([] { return s_llDb(FCID("TNVR")) == M_NVRAM; });
        s_sStartLog = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(bStarted);
        s_pStartDisk = std::make_unique<nvram_disk::Store>(s_Disk());
        // What the start loaded, taken before any case here changes a value.
        for (FOURCHARID id : {FCID("SENU"), FCID("S101"), FCID("S001"), FCID("CNVR")}) {
            s_Loaded[id] = s_llDb(id);
        }
    }

    // The task is shut down, as the unit does, before the program ends: a
    // task still saving while the program's statics are torn down crashes it.
    static void TearDownTestSuite()
    {
        if (s_bShutDown) {
            return;
        }
        ShutDown();
    }

    static void ShutDown()
    {
        s_bShutDown = true;
        auto *pMsg = s_pNew<GENERIC_MESSAGE>(CMD_ID_SHUTDOWN);
        ASSERT_EQ(0, L_MBOX_SendWait(M_NVRAM, pMsg, NORMAL_PRIORITY, SEMA_SHUTDOWN_KEYB));
        H_MEMORY_vFree(pMsg);
    }

    static inline bool s_bShutDown = false;
    static inline std::string s_sStartLog; // what the task logged until it published its mailbox
    static inline std::unique_ptr<nvram_disk::Store> s_pStartDisk; // the files once it had
    static inline std::map<FOURCHARID, long long> s_Loaded; // key: value at the task's start (-1: none)
};

TEST_F(NvramTask, StoredValuesWinOverDefaults)
{
    EXPECT_EQ(1234, s_Loaded[FCID("SENU")]);
    EXPECT_EQ(5, s_Loaded[FCID("S101")]);
    EXPECT_EQ(-1, s_Loaded[FCID("S001")]);
    EXPECT_EQ(1, s_Loaded[FCID("CNVR")]);
    // The owner creates its setting with its default later: refused, over
    // the stored value or over one a case here wrote since (none writes 9).
    const long long llBefore = s_llDb(FCID("S101"));
    EXPECT_TRUE(H_DATABASE_bUpdateEverythingU32(FCID("S101"), 9, P_DEFAULT_SETTING, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
    EXPECT_EQ(llBefore, s_llDb(FCID("S101")));
}

// A stored value outside its setting's range is not loaded (the owner's
// default stays) and no longer stored, so the next start does not find it;
// the log names each key.
TEST_F(NvramTask, StoredValuesOutsideTheirRangeAreDropped)
{
    for (const auto &[id, pcKey] : {std::pair{FCID("SICE"), "SICE"}, std::pair{FCID("SCF1"), "SCF1"}}) {
        SCOPED_TRACE(pcKey);
        EXPECT_EQ(-1, s_llDb(id));
        EXPECT_EQ(-1, s_pStartDisk->Value(id));
        EXPECT_NE(std::string::npos, s_sStartLog.find(std::string("stored ") + pcKey)) << s_sStartLog;
    }
    EXPECT_EQ(3, s_pStartDisk->Value(FCID("SLNG")));
    EXPECT_EQ(1234, s_pStartDisk->Value(FCID("SENU")));
}

TEST_F(NvramTask, IdentityKeysAreWrittenAtOnceOtherSettingsInTheBatch)
{
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("S101"), 6, P_NORMAL));
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SENU"), 42, P_NORMAL));
    EXPECT_TRUE(s_bEventually([] { return s_Disk().Value(FCID("SENU")) == 42; }));
    EXPECT_EQ(5, s_Disk().Value(FCID("S101")));

    L_SEMA_Signal(SEMA_NVRAM_UPDATE);
    EXPECT_TRUE(s_bEventually([] { return s_Disk().Value(FCID("S101")) == 6; }));
}

TEST_F(NvramTask, WriteRequestsOnlyForExistingSettings)
{
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("XS02"), 1, P_NORMAL));
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("S102"), 2, P_NORMAL));
    for (FOURCHARID id : {FCID("XS02"), FCID("S103"), FCID("S102")}) {
        auto *pMsg = s_pNew<MSG_NVRAM_WRITE_TO_NVR>(CMD_ID_WRITE_TO_NVR);
        pMsg->id = id;
        ASSERT_EQ(0, L_MBOX_SendWait(M_NVRAM, pMsg, NORMAL_PRIORITY, SEMA_PC_CONNECT));
        H_MEMORY_vFree(pMsg);
    }
    nvram_disk::Store disk = s_Disk();
    EXPECT_EQ(2, disk.Value(FCID("S102")));
    EXPECT_EQ(-1, disk.Value(FCID("S103")));
}

TEST_F(NvramTask, FactoryResetKeepsTheStoredLanguage)
{
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SLNG"), 0, P_NORMAL)); // as a reset leaves it
    auto *pMsg = s_pNew<GENERIC_MESSAGE>(CMD_ID_RESET_POS);
    ASSERT_EQ(0, L_MBOX_SendWait(M_NVRAM, pMsg, NORMAL_PRIORITY, SEMA_PC_CONNECT));
    H_MEMORY_vFree(pMsg);
    EXPECT_EQ(3, s_llDb(FCID("SLNG")));
}

TEST_F(NvramTask, BlockRequestsAnswerThroughTheirFlag)
{
    SONAR_DATA_BLOCK sonar{};
    sonar.data[7] = 77;
    PERSONALIZATION_DATA_BLOCK person{};
    person.data[1] = 11;
    struct Request {
        CMD_ID cmd;
        bool bSonar;
    };
    for (Request request : {Request{CMD_ID_READ_SONAR_DATA, true}, Request{CMD_ID_WRITE_SONAR_DATA, true},
                            Request{CMD_ID_WRITE_PERSONALIZED, false}}) {
        if (request.bSonar) {
            auto *pMsg = s_pNew<MSG_SONAR_DATA>(request.cmd);
            pMsg->pSonarData = &sonar;
            ASSERT_EQ(0, L_MBOX_SendWait(M_NVRAM, pMsg, NORMAL_PRIORITY, SEMA_PC_CONNECT));
            // Nothing was stored before the first write.
            EXPECT_EQ(request.cmd == CMD_ID_WRITE_SONAR_DATA, pMsg->bSuccess != FALSE);
            H_MEMORY_vFree(pMsg);
        } else {
            auto *pMsg = s_pNew<MSG_PERSONALIZED>(request.cmd);
            pMsg->pPersonData = &person;
            ASSERT_EQ(0, L_MBOX_SendWait(M_NVRAM, pMsg, NORMAL_PRIORITY, SEMA_PC_CONNECT));
            EXPECT_TRUE(pMsg->bSuccess);
            H_MEMORY_vFree(pMsg);
        }
    }
    SONAR_DATA_BLOCK sonarBack{};
    auto *pMsg = s_pNew<MSG_SONAR_DATA>(CMD_ID_READ_SONAR_DATA);
    pMsg->pSonarData = &sonarBack;
    ASSERT_EQ(0, L_MBOX_SendWait(M_NVRAM, pMsg, NORMAL_PRIORITY, SEMA_PC_CONNECT));
    EXPECT_TRUE(pMsg->bSuccess);
    EXPECT_EQ(77, sonarBack.data[7]);
    H_MEMORY_vFree(pMsg);
}

// The shut-down request saves before it is acknowledged.
TEST_F(NvramTask, ShutdownSavesBeforeItsAcknowledgement)
{
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("S104"), 44, P_NORMAL));
    ShutDown();
    EXPECT_EQ(44, s_Disk().Value(FCID("S104")));
}

} // namespace
