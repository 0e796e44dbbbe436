// The accessory list and its connection states, the inventory view, and the
// accessory-bus frames and download against a communication task stood in
// for by a mailbox.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "g_buffers.h"
#include "h_database.h"
#include "h_memory.h"
#include "item_priority.h"
#include "l_mbox.h"
#include "lang_text.h"
#include "language.h"
#include "sensor_test_support.h"
#include "shell_test_support.h"
#include "system_state.h"
#include "t_acc.h"
#include "u_accessory.h"

namespace {

// Takes a new snapshot on each call and copies the names into strings, so a result can be compared
// as a plain value.
std::vector<std::pair<std::string, bool>> List()
{
    const char *apc[16];
    BOOLEAN ab[16];
    const int n = T_ACC_nSnapshot(apc, ab, 16);
    std::vector<std::pair<std::string, bool>> out;
    // Bounded by the array size as well as by n, so a returned count above 16 can't lead to a read
    // past the arrays.
    for (int i = 0; i < n && i < 16; ++i) {
        out.emplace_back(apc[i], ab[i] != FALSE);
    }
    return out;
}

class Accessories : public ::testing::Test {
protected:
    void SetUp() override
    {
        shell_test::SetLanguage(LANGUAGE_ENGLISH);
        // These keys drive the connection states. They are deleted before the list is built, so
        // each test starts with no accessory connected, whatever an earlier test stored.
        for (const auto &k : {"ITMP", "ISTW", "IPFI", "GPSC", "IBTR", "IBTD"}) {
            H_DATABASE_vDeleteEntry(shell_test::Fcid(k));
        }
        T_ACC_vInitSupportedAccessories();
    }
    // Needed because a test may leave another language set, which changes which accessories are
    // listed.
    void TearDown() override { shell_test::SetLanguage(LANGUAGE_ENGLISH); }
};

TEST_F(Accessories, BuiltInListInNameOrder)
{
    using E = std::pair<std::string, bool>;
    EXPECT_EQ((std::vector<E>{{"GPS", false}, {"Remote", false}, {"Remote Dongle", false}, {"Speed", false},
                              {"Temperature", false}}),
              List());
    shell_test::SetLanguage(LANGUAGE_ENGLISH_UNICODE);
    // The list is built for the language in force at this call, so it has to be built again after
    // the switch.
    T_ACC_vInitSupportedAccessories();
    EXPECT_EQ(3u, List().size()) << "Temperature, Speed and GPS only";
}

TEST_F(Accessories, ConnectionStatesFromLiveValues)
{
    // The last argument is the time-out, as DB_TIMEOUT_NEVER in the same place shows. The value
    // stays valid long enough for the snapshot below.
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingFloat(FCID("ITMP"), 20.0f, P_NORMAL, D_TEMPERATURE, nullptr, 4));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingFloat(FCID("ISTW"), 2.0f, P_NORMAL, D_SPEED, nullptr, 4));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("IBTD"), 1, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
    // Storing the key is not enough: IBTR holds 0 and Remote stays unconnected, while IBTD holds 1
    // and connects Remote Dongle.
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("IBTR"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
    using E = std::pair<std::string, bool>;
    EXPECT_EQ((std::vector<E>{{"GPS", false}, {"Remote", false}, {"Remote Dongle", true}, {"Speed", true},
                              {"Temperature", true}}),
              List());
    EXPECT_FALSE(H_DATABASE_bUpdateValueFloat(FCID("ISTW"), 0.0f, P_NORMAL));
    // Index 3 is Speed in name order. The state is carried over from the previous snapshot, so
    // this check relies on the List() call above having seen 2.0.
    EXPECT_TRUE(List()[3].second) << "a valid 0.0 leaves the Speed entry as it was";
}

TEST_F(Accessories, GpsEntryFollowsTheHeadingSensor)
{
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("IPFI"), 1, P_NORMAL, D_UNKNOWN, nullptr, 4));
    // A non-zero GPSC beside IPFI changes the name of the entry. Once it is 0 the name falls back,
    // but the entry stays connected.
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("GPSC"), 5, P_NORMAL, D_UNKNOWN, nullptr, 4));
    EXPECT_EQ("GPS + Heading Sensor", List()[0].first);
    EXPECT_TRUE(List()[0].second);
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("GPSC"), 0, P_NORMAL));
    EXPECT_EQ("GPS", List()[0].first);
    EXPECT_TRUE(List()[0].second);
}

TEST_F(Accessories, BusAccessoriesFromXKeys)
{
    // XA07 comes with a text and XB08 with a null one, so just the first joins the five built-in
    // entries, making six. "Accessory Test" sorts before "GPS" and lands at index 0.
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("XA07"), 0, P_NORMAL, D_UNKNOWN, Accessory_Test, DB_TIMEOUT_NEVER));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("XB08"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
    T_ACC_vFindAllSupportedAccessories();
    const auto list = List();
    ASSERT_EQ(6u, list.size()) << "the key without a text is dropped";
    EXPECT_EQ("Accessory Test", list[0].first);
    EXPECT_FALSE(list[0].second);
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingS32(FCID("CCST"), STATE_POINT_OF_SALE, P_HIGHEST, D_UNKNOWN, nullptr,
                                                 DB_TIMEOUT_NEVER));
    EXPECT_TRUE(List()[0].second) << "bus units count as connected in point-of-sale state";
    // The state and the two X keys are put back by hand, as SetUp does not touch them and they
    // would alter later tests.
    EXPECT_FALSE(H_DATABASE_bUpdateValueS32(FCID("CCST"), STATE_NORMAL_RUN, P_HIGHEST));
    H_DATABASE_vDeleteEntry(FCID("XA07"));
    H_DATABASE_vDeleteEntry(FCID("XB08"));
}

TEST_F(Accessories, InventoryViewPicture)
{
    // Two live values give the picture both connected and unconnected entries.
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingFloat(FCID("ITMP"), 20.0f, P_NORMAL, D_TEMPERATURE, nullptr, 4));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingFloat(FCID("ISTW"), 2.0f, P_NORMAL, D_SPEED, nullptr, 4));
    BITMAP *pScreen = shell_test::NewScreen(0);
    WINDOW_SPECIFICATION spec{};
    T_ACC_vDrawInventoryView(pScreen, &spec);
    // An empty string means the picture matches. EXPECT rather than ASSERT lets a mismatch still
    // reach the line that frees the bitmap.
    EXPECT_EQ("", shell_test::CompareWithPng(pScreen, "accessory_view"));
    G_BUFFERS_vFreeFullScreenBitmap(pScreen);
}

TEST(AccessoryBus, LrcIsTheTwosComplementOfTheSum)
{
    const U8 au8[] = {0x01, 0x02, 0x03};
    // The sum is 6, and 0x100 - 6 is 0xFA, so data and check byte together add up to 0 in the low
    // byte. The mask is there because the function returns a wider type.
    EXPECT_EQ(0xFAu, U_ACCESSORY_u32CalculateLRC(au8, 3) & 0xFF);
    EXPECT_EQ(0u, U_ACCESSORY_u32CalculateLRC(au8, 0));
}

TEST(AccessoryBus, RegistersAreBigEndian)
{
    // Four registers are 8 data bytes, which is the count in byte 6 of the frame. The data starts
    // at byte 7, so register n lies at 7 + 2 * n.
    U8 *p = U_ACCESSORY_pu8GetTxMessageBuffer(4, 0x21);
    ASSERT_NE(nullptr, p);
    U_ACCESSORY_vInsertRegister(p, 0, 0x1234);
    U_ACCESSORY_vInsertRegister32(p, 1, 0xA1B2C3D4);
    const float f = 1.5f;
    // Indexes count 16-bit registers, so the 32-bit value at 1 fills registers 1 and 2. The float
    // written at 2 replaces its lower half, which is why 0xC3 and 0xD4 are absent from the
    // expected bytes.
    U_ACCESSORY_vInsertRegisterFloat(p, 2, &f);
    const U8 au8Want[] = {0x21, 16, 0, 0, 0, 4, 8, 0x12, 0x34, 0xA1, 0xB2, 0x3F, 0xC0, 0x00, 0x00};
    EXPECT_EQ(0, std::memcmp(au8Want, p, sizeof(au8Want)));
    H_MEMORY_vFree(p);
    // A reply has a 3-byte header, so register n starts at 3 + 2 * n here, unlike in a transmitted
    // frame. Register 1 starts at byte 5, and 0x3FC00000 is 1.5 as a float.
    const U8 au8Reply[] = {0x21, 3, 6, 0x12, 0x34, 0x3F, 0xC0, 0x00, 0x00};
    EXPECT_EQ(0x1234, U_ACCESSORY_vExtractRegister(au8Reply, 0));
    EXPECT_EQ(0x3FC00000u, U_ACCESSORY_vExtractRegister32(au8Reply, 1));
    EXPECT_EQ(1.5f, U_ACCESSORY_vExtractRegisterFloat(au8Reply, 1));
}

// Replaces the wait between attempts, so the tests don't spend real time on it.
void NoSleep(U32) {}

// The test plays the communication task: TACC names the mailbox the download sends to, Answer
// takes the frame from it, and U_ACCESSORY_eProcessProgramming gets the message back as the reply
// and sends the next frame.
class Download : public ::testing::Test {
protected:
    void SetUp() override
    {
        U_ACCESSORY_vSetSleep(NoSleep);
        shell_test::Publish("TACC", M_ACC_COMM);
        // A frame left over from an earlier test would otherwise be taken for the first one of
        // this download.
        sensor_test::Flush(M_ACC_COMM);
        for (U32 i = 0; i < sizeof(m_au8Image); ++i) {
            // Each byte holds its own offset, so a byte seen in a frame tells which part of the
            // image was sent.
            m_au8Image[i] = static_cast<U8>(i);
        }
    }
    void TearDown() override
    {
        shell_test::Unpublish("TACC");
        sensor_test::Flush(M_ACC_COMM);
        U_ACCESSORY_vSetSleep(nullptr);
    }
    // The frame in flight, answered: a good reply or an exception.
    static MSG_SEND_2_ACCESSORY *Answer(std::vector<U8> *pFrame, bool bGood = true)
    {
        auto *pMsg = reinterpret_cast<MSG_SEND_2_ACCESSORY *>(L_MBOX_Receive(M_ACC_COMM));
        if (pMsg == nullptr) {
            return nullptr;
        }
        // The frame is copied out because the message itself goes back to the download, and the
        // tests examine the bytes after that.
        pFrame->assign(pMsg->pu8Transmit, pMsg->pu8Transmit + pMsg->u32TxCount);
        if (!bGood) {
            // The top bit of the function code marks an exception reply. For a good reply the
            // receive buffer is left as it came.
            pMsg->pu8Receive[1] |= 0x80;
        }
        return pMsg;
    }
    // 124 bytes make exactly one first record of 60 bytes and one last record of 64.
    U8 m_au8Image[124];
};

TEST_F(Download, ProgramModeThenRecordsOf60And64Bytes)
{
    ACCESSORY_CODE_UPDATE *pBlock =
        U_ACCESSORY_pvStartCodeDownload(5, m_au8Image, 124, M_ACCESSORY, 0x11223344, 77, DESTINATION_BIG_ENDIAN);
    ASSERT_NE(nullptr, pBlock);
    std::vector<U8> frame;
    MSG_SEND_2_ACCESSORY *pReply = Answer(&frame);
    ASSERT_NE(nullptr, pReply);
    // The first frame carries no image data: it writes the value 2 to register 5 of unit 5.
    EXPECT_EQ((std::vector<U8>{5, 16, 0x00, 0x05, 0x00, 0x01, 2, 0x00, 0x02}), frame);
    EXPECT_EQ(77u, pReply->private1);
    ASSERT_EQ(DOWNLOAD_RUNNING, U_ACCESSORY_eProcessProgramming(pBlock, pReply));
    pReply = Answer(&frame);
    // 7 header bytes and 33 registers of 2 bytes make 73. The 66 data bytes are a 2-byte sequence
    // number, the 4 bytes of 0x11223344 and 60 image bytes, so the image starts at frame[13] and
    // ends with 59 at frame[72].
    ASSERT_EQ(73u, frame.size());
    EXPECT_EQ((std::vector<U8>{5, 16, 0, 16, 0, 33, 66, 0, 0, 0x11, 0x22, 0x33, 0x44, 0, 1}),
              std::vector<U8>(frame.begin(), frame.begin() + 15));
    EXPECT_EQ(59, frame[72]);
    ASSERT_EQ(DOWNLOAD_RUNNING, U_ACCESSORY_eProcessProgramming(pBlock, pReply));
    pReply = Answer(&frame);
    // The last record has the same length but leaves out the 4-byte value, so it holds 64 image
    // bytes, from offset 60 at frame[9] to 123 at frame[72].
    ASSERT_EQ(7u + 66u, frame.size()) << "the last record: 33 registers";
    EXPECT_EQ(0x80, frame[7]);
    EXPECT_EQ(0x01, frame[8]) << "sequence 1 with bit 15";
    EXPECT_EQ(60, frame[9]);
    EXPECT_EQ(123, frame[72]);
    // Success is reported on the reply to the last record, not when that record is sent.
    EXPECT_EQ(DOWNLOAD_SUCCESS, U_ACCESSORY_eProcessProgramming(pBlock, pReply));
    EXPECT_EQ(nullptr, L_MBOX_Receive(M_ACC_COMM));
}

TEST_F(Download, EachFrameIsTriedThreeTimes)
{
    ACCESSORY_CODE_UPDATE *pBlock =
        U_ACCESSORY_pvStartCodeDownload(5, m_au8Image, 124, M_ACCESSORY, 0, 0, DESTINATION_LITTLE_ENDIAN);
    ASSERT_NE(nullptr, pBlock);
    std::vector<U8> frame;
    std::vector<U8> first;
    // The program-mode frame is answered well first, so the failures below all fall on the first
    // image record.
    ASSERT_EQ(DOWNLOAD_RUNNING, U_ACCESSORY_eProcessProgramming(pBlock, Answer(&first)));
    // Two exception replies each cause the same record to be sent again; the third, after the
    // loop, ends the download with nothing left in the mailbox.
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(DOWNLOAD_RUNNING, U_ACCESSORY_eProcessProgramming(pBlock, Answer(&frame, false)));
    }
    // Image bytes 0 and 1 form the first word, so the exchange puts 1 at frame[13], where the
    // big-endian download has 0.
    EXPECT_EQ(1, frame[13]) << "little-endian: the bytes of each word exchanged";
    EXPECT_EQ(DOWNLOAD_FAIL, U_ACCESSORY_eProcessProgramming(pBlock, Answer(&frame, false)));
    EXPECT_EQ(nullptr, L_MBOX_Receive(M_ACC_COMM));
}

TEST_F(Download, NoCommunicationTaskFailsAfterABoundedWait)
{
    shell_test::Unpublish("TACC");
    // With TACC gone there is no mailbox to send to, so the start gives up and returns null
    // instead of a block to process.
    EXPECT_EQ(nullptr,
              U_ACCESSORY_pvStartCodeDownload(5, m_au8Image, 124, M_ACCESSORY, 0, 0, DESTINATION_BIG_ENDIAN));
}

} // namespace
