// The card task's loads (stale requests, the BMP fall-back by name, the
// picture folders), the update-image header checks, buffered card files and
// the file-name helpers, on files in the test's host root.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "color.h"
#include "guarded_canvas.h"
#include "h_database.h"
#include "h_memory.h"
#include "item_priority.h"
#include "platform_path.h"
#include "t_mmc.h"
#include "u_file.h"
#include "u_mmc.h"

namespace {

using Bytes = std::vector<U8>;
using test_support::GuardedCanvas;

// Writes a board path's file in the host root, making its folders.
void s_vWrite(const std::string &sBoardPath, const Bytes &data)
{
    char acPath[PLATFORM_MAX_PATH];
    ASSERT_TRUE(PLATFORM_bMapPath(sBoardPath.c_str(), acPath, sizeof acPath));
    std::string sDir(acPath);
    for (size_t i = 1; (i = sDir.find('/', i)) != std::string::npos; ++i) {
        mkdir(sDir.substr(0, i).c_str(), 0755);
    }
    FILE *pFile = std::fopen(acPath, "wb");
    ASSERT_NE(pFile, nullptr);
    if (!data.empty()) {
        std::fwrite(data.data(), 1, data.size(), pFile);
    }
    std::fclose(pFile);
}

Bytes s_Read(const std::string &sBoardPath)
{
    char acPath[PLATFORM_MAX_PATH];
    EXPECT_TRUE(PLATFORM_bMapPath(sBoardPath.c_str(), acPath, sizeof acPath));
    Bytes data;
    if (FILE *pFile = std::fopen(acPath, "rb")) {
        int c;
        while ((c = std::fgetc(pFile)) != EOF) {
            data.push_back(static_cast<U8>(c));
        }
        std::fclose(pFile);
    }
    return data;
}

Bytes s_Counting(size_t uSize)
{
    Bytes data(uSize);
    for (size_t i = 0; i < uSize; ++i) {
        data[i] = static_cast<U8>(i * 7 + i / 256);
    }
    return data;
}

char *s_pcHeapName(const char *pc)
{
    auto *pcName = static_cast<char *>(H_MEMORY_pvMalloc(static_cast<U32>(std::strlen(pc) + 1)));
    std::strcpy(pcName, pc);
    return pcName;
}

// A 5 x 3 BMP (its exact size: 3 rows of 16 bytes + 54), one colour, with
// a few bytes too many when asked.
Bytes s_Bmp(U8 u8Extra, U8 u8Blue)
{
    Bytes bmp(54 + 16 * 3 + u8Extra, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    for (size_t y = 0; y < 3; ++y) {
        for (size_t x = 0; x < 5; ++x) {
            bmp[54 + y * 16 + x * 3] = u8Blue;
        }
    }
    return bmp;
}

COLOR s_colBlue(U8 u8Blue)
{
    return static_cast<COLOR>(u8Blue >> 3);
}

class Card : public ::testing::Test {
protected:
    void SetUp() override { H_DATABASE_vInit(); }
};

TEST_F(Card, BufferedReadsTellsAndSeeksServeTheFileByBlocks)
{
    const Bytes data = s_Counting(1000);
    s_vWrite("/mnt/mmc0/data.bin", data);
    BUFFERED_IO_CONTROL *ps = U_MMC_psBufferedOpen("/mnt/mmc0/data.bin", "rb", nullptr, 0);
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->numBufferSize, 512);
    Bytes got;
    for (int nCall = 0; nCall < 100; ++nCall) {
        U8 au8[10];
        ASSERT_EQ(U_MMC_nBufferedRead(au8, 10, ps), 10) << nCall;
        got.insert(got.end(), au8, au8 + 10);
        if (nCall == 9) {
            EXPECT_EQ(U_MMC_nBufferedTell(ps), 100);
        }
    }
    EXPECT_EQ(got, data);
    U8 u8 = 0;
    EXPECT_EQ(U_MMC_nBufferedRead(&u8, 10, ps), 0);

    const struct {
        S32 numOffset;
        S32 numOrigin;
        S32 numExpected; // byte position read next, -1 for a refused seek
    } seeks[] = {
        {700, 0, 700}, {600, 0, 600}, {-100, 1, 501}, {0, 0, 0},   {512, 0, 512},
        {100, 0, 100}, // the block on hand begins at 512: 100 is read anew
        {-1, 2, 999},  {5, 3, -1},    {-5, 0, -1},    {1500, 0, -1},
    };
    for (const auto &s : seeks) {
        SCOPED_TRACE(std::to_string(s.numOffset) + " from " + std::to_string(s.numOrigin));
        const S32 numRc = U_MMC_nBufferedSeek(ps, s.numOffset, s.numOrigin);
        if (s.numExpected < 0) {
            EXPECT_EQ(numRc, -1);
            continue;
        }
        ASSERT_EQ(numRc, 0);
        EXPECT_EQ(U_MMC_nBufferedTell(ps), s.numExpected);
        ASSERT_EQ(U_MMC_nBufferedRead(&u8, 1, ps), 1);
        EXPECT_EQ(u8, data[static_cast<size_t>(s.numExpected)]);
    }
    EXPECT_EQ(U_MMC_nBufferedClose(ps), 0);
}

TEST_F(Card, BufferedOpenRefusesUnknownModesAndMissingFiles)
{
    s_vWrite("/mnt/mmc0/x.bin", s_Counting(10));
    for (const char *pcMode : {"r+", "w+", "", "rw"}) {
        EXPECT_EQ(U_MMC_psBufferedOpen("/mnt/mmc0/x.bin", pcMode, nullptr, 0), nullptr) << pcMode;
    }
    EXPECT_EQ(U_MMC_psBufferedOpen("/mnt/mmc0/none.bin", "rb", nullptr, 0), nullptr);
    BUFFERED_IO_CONTROL *ps = U_MMC_psBufferedOpen("/mnt/mmc0/x.bin", "rb", nullptr, 0);
    ASSERT_NE(ps, nullptr);
    U8 au8[4];
    EXPECT_EQ(U_MMC_nBufferedWrite(au8, 4, ps), 0); // opened for reading only
    EXPECT_EQ(U_MMC_nBufferedClose(ps), 0);
    EXPECT_EQ(U_MMC_nBufferedClose(nullptr), -1);
}

// A pipe or a device where a card file should be is refused at once: an
// open of a pipe without writer (or a read of it) would wait for ever, and a
// write would empty a device.
TEST_F(Card, APipeOrADeviceInPlaceOfAFileIsRefusedWithoutWaiting)
{
    s_vWrite("/mnt/mmc0/x.bin", {});
    char acPipe[PLATFORM_MAX_PATH];
    ASSERT_TRUE(PLATFORM_bMapPath("/mnt/mmc0/PHOTO2.PNG", acPipe, sizeof acPipe));
    ASSERT_EQ(0, mkfifo(acPipe, 0644));
    for (const char *pcMode : {"rb", "r+b", "wb", "ab"}) {
        EXPECT_EQ(U_MMC_pOpenFile("/mnt/mmc0/PHOTO2.PNG", pcMode), nullptr) << pcMode;
    }
    EXPECT_EQ(U_MMC_psBufferedOpen("/mnt/mmc0/PHOTO2.PNG", "rb", nullptr, 0), nullptr);
    struct stat st {};
    ASSERT_EQ(0, lstat(acPipe, &st));
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    unlink(acPipe);
    // A folder cannot be read as a file either.
    EXPECT_EQ(U_MMC_pOpenFile("/mnt/mmc0", "rb"), nullptr);
}

// A card is never a way out of the host root: a picture that is a link to
// a file elsewhere, or a slot that is a link to a folder elsewhere, is
// refused for reading and for writing, and what they point to stays as it
// was. A picture refused so is not loaded.
TEST_F(Card, ALinkInACardsPlaceOrAPicturesIsRefused)
{
    char acOutside[] = "/tmp/corvel-card-outside-XXXXXX";
    ASSERT_NE(mkdtemp(acOutside), nullptr);
    const std::string sOutside = acOutside;
    const Bytes secret = {'s', 'e', 'c', 'r', 'e', 't'};
    {
        FILE *pFile = std::fopen((sOutside + "/PHOTO2.BMP").c_str(), "wb");
        ASSERT_NE(pFile, nullptr);
        std::fwrite(secret.data(), 1, secret.size(), pFile);
        std::fclose(pFile);
    }
    s_vWrite("/mnt/mmc0/keep.txt", {});
    char acMmc0[PLATFORM_MAX_PATH];
    char acMmc1[PLATFORM_MAX_PATH];
    ASSERT_TRUE(PLATFORM_bMapPath("/mnt/mmc0", acMmc0, sizeof acMmc0));
    ASSERT_TRUE(PLATFORM_bMapPath("/mnt/mmc1", acMmc1, sizeof acMmc1));
    // The cases share one root: what another case left in the second slot
    // makes way for the link.
    std::filesystem::remove(std::string(acMmc0) + "/PHOTO2.BMP");
    std::filesystem::remove_all(acMmc1);
    ASSERT_EQ(0, symlink((sOutside + "/PHOTO2.BMP").c_str(), (std::string(acMmc0) + "/PHOTO2.BMP").c_str()));
    ASSERT_EQ(0, symlink(sOutside.c_str(), acMmc1));

    for (const char *pcPath : {"/mnt/mmc0/PHOTO2.BMP", "/mnt/mmc1/PHOTO2.BMP"}) {
        for (const char *pcMode : {"rb", "r+b", "wb", "ab"}) {
            SCOPED_TRACE(std::string(pcPath) + " " + pcMode);
            EXPECT_EQ(U_MMC_pOpenFile(pcPath, pcMode), nullptr);
        }
        EXPECT_EQ(U_MMC_psBufferedOpen(pcPath, "rb", nullptr, 0), nullptr) << pcPath;
    }
    // Nor is the link taken under another letter case of its name.
    for (const char *pcPath : {"/mnt/mmc0/photo2.bmp", "/mnt/mmc1/photo2.bmp"}) {
        EXPECT_EQ(U_MMC_pOpenAnyCase(pcPath, nullptr, 0), nullptr) << pcPath;
    }
    const U32 u32Latest = 1;
    GuardedCanvas canvas(5, 3, 0x1234);
    T_MMC_vReadBMP16(s_pcHeapName("PHOTO2.png"), &canvas.bmp, 1, &u32Latest);
    EXPECT_EQ(T_MMC_eLastStatus(), FAILURE);
    EXPECT_EQ(canvas.at(0, 0), gCOLOR_pcolColorTable[34]);

    {
        FILE *pFile = std::fopen((sOutside + "/PHOTO2.BMP").c_str(), "rb");
        ASSERT_NE(pFile, nullptr);
        Bytes data(64);
        data.resize(std::fread(data.data(), 1, data.size(), pFile));
        std::fclose(pFile);
        EXPECT_EQ(data, secret) << "the file outside stays as it was";
    }
    unlink((std::string(acMmc0) + "/PHOTO2.BMP").c_str());
    unlink(acMmc1);
    unlink((sOutside + "/PHOTO2.BMP").c_str());
    rmdir(acOutside);
}

TEST_F(Card, WritesAndAppendsKeepTheFileWhole)
{
    const Bytes data = s_Counting(1300);
    s_vWrite("/mnt/mmc1/other.bin", {}); // the card's folder
    char acOwn[64];
    BUFFERED_IO_CONTROL *ps = U_MMC_psBufferedOpen("/mnt/mmc1/log.bin", "wb", acOwn, sizeof acOwn);
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(U_MMC_nBufferedWrite(data.data(), 700, ps), 700);
    EXPECT_EQ(U_MMC_nBufferedTell(ps), 700);
    EXPECT_EQ(U_MMC_nBufferedWrite(data.data(), 0, ps), 0);
    EXPECT_EQ(U_MMC_nBufferedClose(ps), 0);
    EXPECT_EQ(s_Read("/mnt/mmc1/log.bin"), Bytes(data.begin(), data.begin() + 700));

    // The partial last block is loaded and written again whole.
    ps = U_MMC_psBufferedOpen("/mnt/mmc1/log.bin", "ab", nullptr, 512);
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->numCount, 700 % 512);
    EXPECT_EQ(U_MMC_nBufferedWrite(data.data() + 700, 600, ps), 600);
    EXPECT_EQ(U_MMC_nBufferedClose(ps), 0);
    EXPECT_EQ(s_Read("/mnt/mmc1/log.bin"), data);
}

TEST_F(Card, DeviceNamesExtensionsAndShortNames)
{
    const struct {
        const char *pcDevice;
        U32 u32Unit;
        const char *pcName;
    } devices[] = {
        {"mmc", 0, "/mnt/mmc0/"}, {"mmc", 1, "/mnt/mmc1/"}, {"mvn", 0, "/usr/corvel/"},
        {"mvn", 2, "/usr/corvel/data2/"}, {"usb", 3, "/usr/corvel/usb3/"},
    };
    for (const auto &d : devices) {
        char *pc = U_FILE_psCreateDeviceName(d.pcDevice, d.u32Unit);
        ASSERT_NE(pc, nullptr);
        EXPECT_STREQ(pc, d.pcName);
        H_MEMORY_vFree(pc);
    }
    EXPECT_EQ(U_FILE_psCreateDeviceName(std::string(200, 'x').c_str(), 0), nullptr);
    EXPECT_EQ(U_FILE_psComposeFileName("/mnt/mmc0/", std::string(120, 'y').c_str()), nullptr);

    EXPECT_TRUE(U_FILE_bCheckExtension("picture.png", "PNG"));
    EXPECT_FALSE(U_FILE_bCheckExtension("png", "png"));
    EXPECT_FALSE(U_FILE_bCheckExtension("picturepng", "png"));
    EXPECT_FALSE(U_FILE_bCheckExtension("picture.png", ""));

    char acName[FILE_NAME_BYTES] = "/mnt/mmc1/PHOTO2";
    U_FILE_vAddExtension(acName, "BMP");
    EXPECT_STREQ(acName, "/mnt/mmc1/PHOTO2.BMP");
    char acShort[8];
    U_FILE_vIsolateFileName(acName, acShort, sizeof acShort);
    EXPECT_STREQ(acShort, "PHOTO2.");
    U_FILE_vMarkDeviceName(acName);
    EXPECT_STREQ(acName, "/mnt/mmc1");
    char acOther[] = "/usr/corvel/x";
    U_FILE_vMarkDeviceName(acOther);
    EXPECT_STREQ(acOther, "/");

    const struct {
        const char *pcName;
        BOOLEAN bInside;
    } inside[] = {{"maps", TRUE},        {"maps/set1/a.img", TRUE}, {"a..b", TRUE},  {"", FALSE},
                  {"/usr/corvel", FALSE}, {"../x", FALSE},          {"maps/../../x", FALSE}, {"..", FALSE}};
    for (const auto &c : inside) {
        EXPECT_EQ(U_FILE_bIsRelativeInside(c.pcName), c.bInside) << c.pcName;
    }
}

// The update-image header: lines ended by NUL, the list by an empty line.
std::string s_Header(std::initializer_list<const char *> lines)
{
    std::string s;
    for (const char *pc : lines) {
        s += pc;
        s.push_back('\0');
    }
    s.push_back('\0');
    s.resize(512, '\0');
    return s;
}

TEST_F(Card, UpdateImageHeaderNamesTheModelAndTheVersion)
{
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SMDL"), 573, P_NORMAL));
    const std::string sManyDigits = "version=" + std::string(70, '9');
    const struct {
        const char *pcName;
        std::string header;
        BOOLEAN bModel;
        U32 u32Version;
    } cases[] = {
        {"version then all", s_Header({"version=1234", "model=all"}), TRUE, 1234},
        {"own token", s_Header({"model=ZANTO7_VOZIR_DI", "version=2110"}), TRUE, 2110},
        {"first model line counts", s_Header({"model=OTHER_UNIT", "model=all"}), FALSE, 0},
        {"all and more letters", s_Header({"model=allx"}), FALSE, 0},
        {"keyword must be whole", s_Header({"models=all", "versions=5"}), FALSE, 0},
        {"lines after the end are not read", s_Header({"name=x", "", "model=all"}), FALSE, 0},
        {"nothing", s_Header({}), FALSE, 0},
        // The version is read whole and within 32 bits, alike on the board
        // and on a PC (no saturation, no wrap, no stray characters).
        {"version beyond 32 bits", s_Header({"model=all", "version=99999999999"}), TRUE, 0},
        {"version of 2^32", s_Header({"model=all", "version=4294967296"}), TRUE, 0},
        {"version with a point", s_Header({"model=all", "version=2.110"}), TRUE, 0},
        {"version with a sign", s_Header({"model=all", "version=-2110"}), TRUE, 0},
        {"version with a plus", s_Header({"model=all", "version=+2110"}), TRUE, 0},
        {"version with a blank after it", s_Header({"model=all", "version=2110 x"}), TRUE, 0},
        {"version of letters", s_Header({"model=all", "version=abc"}), TRUE, 0},
        {"empty version", s_Header({"model=all", "version="}), TRUE, 0},
        {"version of many digits", s_Header({"model=all", sManyDigits.c_str()}), TRUE, 0},
        {"largest 32-bit version", s_Header({"model=all", "version=4294967295"}), TRUE, 4294967295u},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pcName);
        EXPECT_EQ(T_MMC_bVerifyNewCodeModel(c.header.data()), c.bModel);
        EXPECT_EQ(T_MMC_u32FetchNewCodeVersion(c.header.data()), c.u32Version);
    }
    // A block without its ending stops at its last byte.
    std::string unended(512, 'a');
    std::memcpy(unended.data() + 502, "version=77", 10);
    unended[501] = '\0';
    EXPECT_EQ(T_MMC_u32FetchNewCodeVersion(unended.data()), 77u);
    EXPECT_FALSE(T_MMC_bVerifyNewCodeModel(unended.data()));

    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SMDL"), 12, P_NORMAL)); // a model with no token
    EXPECT_FALSE(T_MMC_bVerifyNewCodeModel(s_Header({"model=all"}).data()));
}

TEST_F(Card, OnlyTheNewestRequestIsLoadedAndABmpStandsInForAMissingPng)
{
    s_vWrite("/mnt/mmc1/PHOTO5.BMP", s_Bmp(0, 0xF8));
    s_vWrite("/mnt/mmc0/LONG.BMP", s_Bmp(1, 0xF8));
    s_vWrite("/mnt/mmc1/photo8.bmp", s_Bmp(0, 0xF8));
    const U32 u32Latest = 6;

    GuardedCanvas stale(5, 3, 0x1234);
    T_MMC_vReadBMP16(s_pcHeapName("PHOTO5.png"), &stale.bmp, 5, &u32Latest);
    EXPECT_EQ(stale.at(0, 0), 0x1234); // untouched
    EXPECT_EQ(T_MMC_eLastStatus(), SUCCESS);

    const struct {
        const char *pcName;
        SAVE_STATUS eStatus;
    } cases[] = {
        {"PHOTO5.png", SUCCESS},             // no PNG anywhere: the BMP of the second card
        {"/mnt/mmc1/PHOTO5.png", SUCCESS},   // a path is taken as given
        {"PHOTO8.PNG", SUCCESS},             // letter case counts for nothing, as on a card
        {"LONG.png", FAILURE},               // one byte too many
        {"NONE.png", FAILURE},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pcName);
        GuardedCanvas canvas(5, 3, 0x1234);
        T_MMC_vReadBMP16(s_pcHeapName(c.pcName), &canvas.bmp, 6, &u32Latest);
        EXPECT_EQ(T_MMC_eLastStatus(), c.eStatus);
        EXPECT_EQ(canvas.at(4, 2), c.eStatus == SUCCESS ? s_colBlue(0xF8) : gCOLOR_pcolColorTable[34]);
        EXPECT_TRUE(canvas.guardsIntact());
    }
}

} // namespace
