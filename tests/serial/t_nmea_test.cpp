// The NMEA task's modules driven from the test thread (as the task's own
// thread drives them): sentence framing and checksums, parsing into the
// database keys, loss of fix, the output sentences on port 2 and the
// receiver configuration frames.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include "h_database.h"
#include "l_queue.h"
#include "nv_conv.h"
#include "serial_env.h"
#include "test_root.h"
#include "t_nmea.h"
#include "t_nmea_internal.h"
#include "u_uart.h"

namespace {

std::time_t s_tNow = 1700000000;
std::time_t s_tClock()
{
    return s_tNow;
}

bool s_bValid(FOURCHARID fcid)
{
    BOOLEAN bValid = FALSE;
    DB_DATA_TYPE v;
    return H_DATABASE_bFetch(fcid, &v, &bValid, nullptr) && bValid;
}

class NmeaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        H_DATABASE_vSetClock(s_tClock);
        T_NMEA_vSetSystemState(STATE_NORMAL_RUN);
        m_pPort = T_NMEA_pInitPortInfo(ID_EXTERNAL_GPS);
        ASSERT_NE(m_pPort, nullptr);
        for (const char *pc : {"ILAT", "ILON", "IPFI", "IHDM", "IHDC", "IHDT", "IROT", "ISOG", "IHDG", "IGSM"}) {
            H_DATABASE_vDeleteEntry(FCID_of(pc));
        }
        L_QUEUE_Purge(Q_RECEIVE_UART2);
    }
    void TearDown() override { H_DATABASE_vSetClock(nullptr); }
    static FOURCHARID FCID_of(const char *pc)
    {
        return static_cast<FOURCHARID>(static_cast<U8>(pc[0])) | static_cast<FOURCHARID>(static_cast<U8>(pc[1])) << 8 |
               static_cast<FOURCHARID>(static_cast<U8>(pc[2])) << 16 |
               static_cast<FOURCHARID>(static_cast<U8>(pc[3])) << 24;
    }
    // The bytes as the serial-port task queues them, then one wake of the reader.
    void Feed(const std::string &s)
    {
        for (char c : s) {
            const U16 u16 = static_cast<U8>(c);
            ASSERT_EQ(L_QUEUE_Put(Q_RECEIVE_UART2, &u16), 0);
        }
        T_NMEA_vHandleReceive(FALSE, m_pPort);
    }
    static std::string WithChecksum(const std::string &sBody)
    {
        U8 u8 = 0;
        for (char c : sBody.substr(1)) {
            u8 ^= static_cast<U8>(c);
        }
        char ac[8];
        std::snprintf(ac, sizeof ac, "*%02X\r\n", u8);
        return sBody + ac;
    }
    NMEA_PORT_INFO *m_pPort = nullptr;
};

const std::string GGA = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,";

// What reaches the parser: whole sentences with a matching checksum, or
// ended by CR without one; at most 146 characters between '$' and '*'.
TEST_F(NmeaTest, FramingAndChecksums)
{
    const std::string sGood = WithChecksum(GGA);
    std::string sBad = sGood;
    sBad[sBad.size() - 3] = sBad[sBad.size() - 3] == '0' ? '1' : '0';
    auto padded = [](std::size_t uLength) {
        std::string s = GGA;
        s.append(uLength - (s.size() - 1), ',');
        return s;
    };
    struct Case {
        const char *pcName;
        std::string sLine;
        bool bParsed;
    };
    const std::vector<Case> cases = {
        {"checksum matches", sGood, true},
        {"checksum differs", sBad, false},
        {"no checksum, ended by CR", GGA + "\r\n", true},
        {"146 characters", WithChecksum(padded(146)), true},
        {"147 characters", WithChecksum(padded(147)), false},
        {"control character inside", WithChecksum(GGA.substr(0, 10) + "\x01" + GGA.substr(10)), false},
        {"restart on a new '$'", "$GPGGA,12" + sGood, true},
    };
    for (const Case &c : cases) {
        H_DATABASE_vDeleteEntry(FCID("ILAT"));
        Feed(c.sLine);
        EXPECT_EQ(s_bValid(FCID("ILAT")), c.bParsed) << c.pcName;
    }
}

// One sentence of each kind, and the keys it writes.
TEST_F(NmeaTest, SentencesWriteTheirKeys)
{
    Feed(WithChecksum(GGA));
    POSITION pos = {48.1173, 11.0 + 31.0 / 60.0};
    POINT mm = {};
    ASSERT_EQ(nv_DegrToMeter(&pos, &mm), NV_SUCCESS);
    S32 s32 = 0;
    U32 u32 = 0;
    float f = 0;
    ASSERT_TRUE(H_DATABASE_bFetchS32(FCID("ILAT"), &s32, nullptr, nullptr));
    EXPECT_EQ(s32, mm.y);
    ASSERT_TRUE(H_DATABASE_bFetchS32(FCID("ILON"), &s32, nullptr, nullptr));
    EXPECT_EQ(s32, mm.x);
    ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("IPFI"), &u32, nullptr, nullptr));
    EXPECT_EQ(u32, 1u);
    ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("ISAN"), &u32, nullptr, nullptr));
    EXPECT_EQ(u32, 8u);
    ASSERT_TRUE(H_DATABASE_bFetchFloat(FCID("IHDP"), &f, nullptr, nullptr));
    EXPECT_FLOAT_EQ(f, 0.9f);
    ASSERT_TRUE(H_DATABASE_bFetchFloat(FCID("IALT"), &f, nullptr, nullptr));
    EXPECT_FLOAT_EQ(f, 545.4f);

    // RMC: speed in m/s, course as heading, UTC date and time.
    Feed(WithChecksum("$GPRMC,225446,A,4916.45,N,12311.12,W,000.5,054.7,191124,020.3,E"));
    ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("IDTM"), &u32, nullptr, nullptr));
    EXPECT_EQ(u32, 1732056886u) << "2024-11-19 22:54:46 UTC, whatever the local zone";
    ASSERT_TRUE(H_DATABASE_bFetchFloat(FCID("IHDG"), &f, nullptr, nullptr));
    EXPECT_FLOAT_EQ(f, 54.7f);

    struct Case {
        const char *pcSentence;
        const char *pcKey;
        float fValue;
    };
    for (const Case &c : {Case{"$HCHDG,98.3,,,,", "IHDM", 98.3f}, Case{"$HEHDT,274.07,T", "IHDT", 274.07f},
                          Case{"$HCHDM,120.5,M", "IHDM", 120.5f}, Case{"$TIROT,-3.5,A", "IROT", -3.5f}}) {
        Feed(WithChecksum(c.pcSentence));
        ASSERT_TRUE(H_DATABASE_bFetchFloat(FCID_of(c.pcKey), &f, nullptr, nullptr)) << c.pcSentence;
        EXPECT_FLOAT_EQ(f, c.fValue) << c.pcSentence;
    }
    // A rate of turn without status A is not taken; an HDG without
    // deviation fields writes the magnetic heading only.
    H_DATABASE_vDeleteEntry(FCID("IROT"));
    Feed(WithChecksum("$TIROT,-3.5,V"));
    EXPECT_FALSE(s_bValid(FCID("IROT")));
    EXPECT_FALSE(s_bValid(FCID("IHDC")));

    // Satellites: GSA lists the used ones, GSV packs each channel, and the
    // last GSV message clears the channels after it.
    Feed(WithChecksum("$GPGSA,A,3,04,05,,09,,,,,,,,,2.5,1.3,2.1"));
    ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("IGSM"), &u32, nullptr, nullptr));
    EXPECT_EQ(u32, 3u);
    Feed(WithChecksum("$GPGSV,2,1,08,01,40,083,46,02,17,308,41,12,07,344,39,14,22,228,45"));
    Feed(WithChecksum("$GPGSV,2,2,08,04,10,100,30,05,20,200,35,09,30,300,40,17,40,010,20"));
    ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("ISA1"), &u32, nullptr, nullptr));
    EXPECT_EQ(u32, 1u | 40u << 8 | 83u << 15 | 46u << 24);
    ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("ISA5"), &u32, nullptr, nullptr));
    EXPECT_EQ(u32, 4u | 10u << 8 | 100u << 15 | 30u << 24 | 0x80000000u) << "satellite 4 is used in the fix";
    ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("ISA9"), &u32, nullptr, nullptr));
    EXPECT_EQ(u32, 0u);
}

// Counts and indexes of a GSV are checked before any arithmetic: a total of
// 2^61 once made the clearing loop overflow and spin for ever, and one of
// LONG_MAX wrote keys that are no channel. A set has at most 9 messages.
TEST_F(NmeaTest, SatelliteCountsOutOfRangeAreRefused)
{
    const std::string sSats = ",08,01,40,083,46,02,17,308,41,12,07,344,39,14,22,228,45";
    struct Case {
        const char *pcName;
        std::string sCounts; // total,number
        bool bTaken;
    };
    const std::vector<Case> cases = {
        {"2^61", "2305843009213693952,2305843009213693952", false},
        {"LONG_MAX", "9223372036854775807,9223372036854775807", false},
        {"beyond 64 bits", "99999999999999999999,1", false},
        {"negative total", "-1,1", false},
        {"ten messages", "10,10", false},
        {"message 0", "1,0", false},
        {"a count that is no number", "nan,1", false},
        {"one message", "1,1", true},
        {"nine messages, the last", "9,9", true},
    };
    // Every key of both constellations goes before each case, the count in
    // use (ISAN, which a GGA of an earlier case may have left) with them:
    // the walk below then sees only what this one GSV wrote, and a GSV
    // whose index ran past the channels onto ISAN shows.
    auto forgetSatelliteKeys = [] {
        std::vector<FOURCHARID> keys;
        MULTI_FETCH_CONTROL_STRUCTURE walk = {};
        walk.cMatch = 'I';
        while (H_DATABASE_bFetchNextBeginningWith(&walk)) {
            const char c3 = static_cast<char>(walk.id >> 16);
            if ((walk.id & 0xFFFF) == ('I' | 'S' << 8) && (c3 == 'A' || c3 == 'B')) {
                keys.push_back(walk.id);
            }
        }
        for (FOURCHARID id : keys) {
            H_DATABASE_vDeleteEntry(id);
        }
    };
    for (const Case &c : cases) {
        forgetSatelliteKeys();
        H_DATABASE_vSetClock(s_tClock); // each case takes the hold afresh
        s_tNow += 4;
        Feed(WithChecksum("$GPGSV," + c.sCounts + sSats));
        const bool bFirstMessage = c.sCounts.back() == '1';
        EXPECT_EQ(s_bValid(FCID("ISA1")), c.bTaken && bFirstMessage) << c.pcName;
        EXPECT_EQ(s_bValid(FCID("ISAK")), c.bTaken && c.sCounts == "1,1") << c.pcName << ": the channels after the set";
        // No key but the 20 channels of each constellation.
        MULTI_FETCH_CONTROL_STRUCTURE walk = {};
        walk.cMatch = 'I';
        while (H_DATABASE_bFetchNextBeginningWith(&walk)) {
            const char c3 = static_cast<char>(walk.id >> 16);
            const char c4 = static_cast<char>(walk.id >> 24);
            if ((walk.id & 0xFFFF) == ('I' | 'S' << 8) && (c3 == 'A' || c3 == 'B')) {
                EXPECT_TRUE((c4 >= '1' && c4 <= '9') || (c4 >= 'A' && c4 <= 'K')) << c.pcName << ": key IS" << c3
                                                                                    << " + " << int(c4);
            }
        }
    }
}

// "nan", "inf", numbers beyond what a key holds and a negative speed are no
// values: the key is not written, and the rest of the sentence still is.
TEST_F(NmeaTest, NumbersThatAreNoValuesAreRefused)
{
    struct Case {
        const char *pcSentence;
        const char *pcRefused; // key left unwritten
        const char *pcTaken;   // key of the same sentence still written, or null
    };
    const Case cases[] = {
        {"$HEHDT,nan,T", "IHDT", nullptr},
        {"$HEHDT,inf,T", "IHDT", nullptr},
        {"$HEHDT,1e39,T", "IHDT", nullptr},
        {"$HEHDT,-infinity,T", "IHDT", nullptr},
        {"$HCHDM,720.5,M", "IHDM", nullptr},
        {"$TIROT,NAN,A", "IROT", nullptr},
        {"$TIROT,1e300,A", "IROT", nullptr},
        {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,nan,545.4,M,46.9,M,,", "IHDP", "IALT"},
        {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,inf,M,46.9,M,,", "IALT", "IHDP"},
        {"$GPGGA,123519,4807.038,N,01131.000,E,1,99999999999999999999,0.9,545.4,M,46.9,M,,", "ISAN", "IHDP"},
        {"$GPGGA,123519,4807.038,N,01131.000,E,1,-1,0.9,545.4,M,46.9,M,,", "ISAN", "IALT"},
        {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,1e40,", "IDGA", "IALT"},
        {"$GPRMC,225446,A,4916.45,N,12311.12,W,nan,054.7,191124,020.3,E", "ISOG", "IDTM"},
        {"$GPRMC,225446,A,4916.45,N,12311.12,W,1e308,054.7,191124,020.3,E", "ISOG", "IDTM"},
        {"$GPRMC,225446,A,4916.45,N,12311.12,W,-3.0,,191124,020.3,E", "ISOG", "IDTM"},
    };
    for (const Case &c : cases) {
        for (const char *pc : {"IHDT", "IHDM", "IROT", "IHDP", "IALT", "ISAN", "IDGA", "ISOG", "IDTM"}) {
            H_DATABASE_vDeleteEntry(FCID_of(pc));
        }
        Feed(WithChecksum(c.pcSentence));
        DB_DATA_TYPE v;
        EXPECT_FALSE(H_DATABASE_bFetch(FCID_of(c.pcRefused), &v, nullptr, nullptr)) << c.pcSentence;
        if (c.pcTaken != nullptr) {
            EXPECT_TRUE(s_bValid(FCID_of(c.pcTaken))) << c.pcSentence;
        }
    }
    // A course that is no angle is a course not given: the heading keeps
    // its value.
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingFloat(FCID("IHDG"), 12.0f, P_EXTERNAL_GPS, D_HEADING, nullptr, 4));
    Feed(WithChecksum("$GPRMC,225447,A,4916.46,N,12311.12,W,005.5,inf,191124,020.3,E"));
    float f = 0;
    ASSERT_TRUE(H_DATABASE_bFetchFloat(FCID("IHDG"), &f, nullptr, nullptr));
    EXPECT_FLOAT_EQ(f, 12.0f);
}

// A time or date that cannot be is not taken as the GPS time (it would set
// the clock and age out every AIS target); the fix it came with still is.
// Two-digit years 80-99 are 1980-1999: a receiver's cold-start default
// (the GPS epoch, 060180) and any date before the software was built are
// no time.
TEST_F(NmeaTest, ImpossibleTimesAndDatesAreNotTheGpsTime)
{
    struct Case {
        const char *pcTime;
        const char *pcDate;
        U32 u32Time; // "IDTM" written, 0 for none
    };
    const Case cases[] = {
        {"225446", "191124", 1732056886u},
        {"235960", "311224", 1735689600u}, // a leap second: the next minute's first
        {"000000", "290224", 1709164800u},
        {"000000", "060180", 0},              // the GPS epoch, not 2080
        {"225446", "010199", 0},              // 1999
        {"225446", "060819", 0},              // the day before the build
        {"225446", "070819", 1565218486u},    // the build day
        {"225446", "311279", 3471288886u},    // 79 is 2079
        {"000000", "290200", 0},              // 2000 was a leap year, but before the build
        {"225446", "1911240", 0},             // seven characters
        {"225446", "191124 ", 0},
        {"225446", "19112", 0},
        {"225446", "999999", 0},
        {"225446", "001124", 0},
        {"225446", "321124", 0},
        {"225446", "191324", 0},
        {"225446", "190024", 0},
        {"225446", "310424", 0},
        {"225446", "290225", 0},
        {"246199", "191124", 0},
        {"240000", "191124", 0},
        {"226000", "191124", 0},
        {"225461", "191124", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.pcTime) + " " + c.pcDate);
        for (const char *pc : {"IDTM", "ITME", "ILAT"}) {
            H_DATABASE_vDeleteEntry(FCID_of(pc));
        }
        Feed(WithChecksum(std::string("$GPRMC,") + c.pcTime + ",A,4916.45,N,12311.12,W,000.5,054.7," + c.pcDate +
                          ",020.3,E"));
        EXPECT_TRUE(s_bValid(FCID("ILAT")));
        U32 u32 = 0;
        EXPECT_EQ(H_DATABASE_bFetchU32(FCID("IDTM"), &u32, nullptr, nullptr), c.u32Time != 0 ? TRUE : FALSE);
        EXPECT_EQ(u32, c.u32Time);
        EXPECT_EQ(H_DATABASE_bFetchU32(FCID("ITME"), &u32, nullptr, nullptr), c.u32Time != 0 ? TRUE : FALSE);
    }
}

// Courses and headings are directions, 0 to 360: a negative one, or one
// past a full turn, is refused and the key keeps its value.
TEST_F(NmeaTest, CoursesAndHeadingsOutsideATurnAreRefused)
{
    struct Case {
        const char *pcSentence;
        const char *pcKey;
        float fValue; // the key's value afterwards
    };
    const Case cases[] = {
        {"$GPRMC,225446,A,4916.45,N,12311.12,W,010.0,-84.4,191124,020.3,E", "IHDG", 12.0f},
        {"$GPRMC,225446,A,4916.45,N,12311.12,W,010.0,360.1,191124,020.3,E", "IHDG", 12.0f},
        {"$GPRMC,225446,A,4916.45,N,12311.12,W,010.0,275.5,191124,020.3,E", "IHDG", 275.5f},
        {"$GPRMC,225446,A,4916.45,N,12311.12,W,010.0,360.0,191124,020.3,E", "IHDG", 0.0f},
        {"$HEHDT,-0.5,T", "IHDT", 12.0f},
        {"$HEHDT,360,T", "IHDT", 0.0f},
        {"$HCHDM,-120.5,M", "IHDM", 12.0f},
        {"$HCHDG,-98.3,,,,", "IHDM", 12.0f},
        {"$HCHDG,98.3,,,,", "IHDM", 98.3f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pcSentence);
        H_DATABASE_vDeleteEntry(FCID_of(c.pcKey));
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingFloat(FCID_of(c.pcKey), 12.0f, P_EXTERNAL_GPS, D_HEADING, nullptr, 4));
        // A new position each time, so that the course is not the one kept
        // for a receiver standing still.
        m_pPort->RMC_pre_Lat = 0;
        Feed(WithChecksum(c.pcSentence));
        float f = -1;
        ASSERT_TRUE(H_DATABASE_bFetchFloat(FCID_of(c.pcKey), &f, nullptr, nullptr));
        EXPECT_FLOAT_EQ(f, c.fValue);
    }
}

// A course refused or not given is no heading: a unit without one gets
// none (not north, valid), and one it holds stays as it was. A course that
// is given becomes the heading.
TEST_F(NmeaTest, ACourseNotGivenWritesNoHeading)
{
    enum Held { NONE, FRESH, STALE };
    struct Case {
        const char *pcCourse;
        Held eHeld;   // "IHDG" before the sentence
        bool bExists; // "IHDG" afterwards
        bool bValid;
        float fValue;
    };
    const Case cases[] = {
        {"-84.4", NONE, false, false, 0.0f},
        {"", NONE, false, false, 0.0f},
        {"720.0", NONE, false, false, 0.0f},
        {"359.9", NONE, true, true, 359.9f},
        {"0.0", NONE, true, true, 0.0f},
        {"-84.4", FRESH, true, true, 12.0f},
        {"", FRESH, true, true, 12.0f},
        {"720.0", FRESH, true, true, 12.0f},
        {"359.9", FRESH, true, true, 359.9f},
        {"", STALE, true, false, 12.0f},
        {"720.0", STALE, true, false, 12.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.pcCourse) + (c.eHeld == NONE ? " none held" : c.eHeld == FRESH ? " held" : " stale"));
        H_DATABASE_vDeleteEntry(FCID("IHDG"));
        H_DATABASE_vDeleteEntry(FCID("ILAT"));
        if (c.eHeld != NONE) {
            EXPECT_FALSE(H_DATABASE_bUpdateEverythingFloat(FCID("IHDG"), 12.0f, P_EXTERNAL_GPS, D_HEADING, nullptr, 4));
        }
        if (c.eHeld == STALE) {
            s_tNow += 5;
        }
        m_pPort->RMC_pre_Lat = 0; // a new position: the course is not the one kept at a standstill
        Feed(WithChecksum(std::string("$GPRMC,225446,A,4916.45,N,12311.12,W,22.4,") + c.pcCourse + ",191124,020.3,E"));
        EXPECT_TRUE(s_bValid(FCID("ILAT"))) << "the fix is taken";
        float f = -1;
        BOOLEAN bValid = FALSE;
        const bool bExists = H_DATABASE_bFetchFloat(FCID("IHDG"), &f, &bValid, nullptr) != FALSE;
        EXPECT_EQ(bExists, c.bExists);
        if (bExists && c.bExists) {
            EXPECT_EQ(bValid != FALSE, c.bValid);
            EXPECT_FLOAT_EQ(f, c.fValue);
        }
    }
}

// The position lives 4 s. A GGA without a fix says so ("IPFI" 0) and does
// not refresh the position from the stored last one.
TEST_F(NmeaTest, FixIsLostAfterFourSeconds)
{
    Feed(WithChecksum(GGA));
    EXPECT_TRUE(s_bValid(FCID("ILAT")));
    s_tNow += 3;
    Feed(WithChecksum("$GPGGA,123520,,,,,0,00,,,M,,M,,"));
    U32 u32 = 1;
    ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("IPFI"), &u32, nullptr, nullptr));
    EXPECT_EQ(u32, 0u);
    EXPECT_TRUE(s_bValid(FCID("ILAT")));
    s_tNow += 1;
    Feed(WithChecksum("$GPGGA,123521,,,,,0,00,,,M,,M,,"));
    EXPECT_FALSE(s_bValid(FCID("ILAT")));
    EXPECT_FALSE(s_bValid(FCID("ILON")));
    EXPECT_TRUE(H_DATABASE_bFetchU32(FCID("SLAT"), &u32, nullptr, nullptr)) << "the last known position stays";
}

// A fix is taken only where its metres convert back to degrees: up to 79.9
// degrees either side. Between 79.9 and 80 the way there works and the way
// back gives latitude 0, which every bearing and distance would then use.
TEST_F(NmeaTest, AFixThatDoesNotConvertBackIsRefused)
{
    struct Case {
        const char *pcLatitude; // degrees and minutes
        bool bTaken;
    };
    const Case cases[] = {
        {"7953.400", true}, // 79.89
        {"7957.000", false}, // 79.95
        {"8000.000", false},
        {"8000.600", false}, // 80.01
    };
    for (const Case &c : cases) {
        for (const char *pcHemisphere : {"N", "S"}) {
            SCOPED_TRACE(std::string(c.pcLatitude) + pcHemisphere);
            H_DATABASE_vDeleteEntry(FCID("ILAT"));
            Feed(WithChecksum(std::string("$GPGGA,123519,") + c.pcLatitude + "," + pcHemisphere +
                              ",01131.000,E,1,08,0.9,545.4,M,46.9,M,,"));
            EXPECT_EQ(s_bValid(FCID("ILAT")), c.bTaken);
        }
    }
}

// The magnetic variation of a fix is kept as the float it is, so that a
// reader by format (the control channel's "get") sees degrees, not bits.
TEST_F(NmeaTest, MagneticVariationOfAFixIsAFloat)
{
    Feed(WithChecksum(GGA));
    DB_DATA_TYPE value{};
    DB_ATTRIBUTES extras{};
    ASSERT_TRUE(H_DATABASE_bFetch(FCID("IMGV"), &value, nullptr, &extras));
    EXPECT_EQ(H_DATABASE_DataType(extras.DataType), DF_FLOAT);
}

// A port that carries AIS still takes its GPS sentences.
TEST_F(NmeaTest, AisOnTheSamePortKeepsTheGps)
{
    Feed(WithChecksum("!AIVDM,1,1,,B,177KQJ5000G?tO`K>RA1wUbN0TKH,0"));
    EXPECT_TRUE(m_pPort->bChannelIsAIS);
    Feed(WithChecksum(GGA));
    EXPECT_TRUE(s_bValid(FCID("ILAT")));
}

// After twelve sentences the reader returns, and signals itself so that the
// rest does not wait for the next byte.
TEST_F(NmeaTest, ReturnsAfterTwelveSentencesAndWakesAgain)
{
    const std::string s = WithChecksum("$HEHDT,1.0,T"); // 17 bytes: 15 fill the 256-element queue
    for (int i = 0; i < 15; ++i) {
        for (char c : s) {
            const U16 u16 = static_cast<U8>(c);
            ASSERT_EQ(L_QUEUE_Put(Q_RECEIVE_UART2, &u16), 0);
        }
    }
    L_SEMA_SetPending(SEMA_QUEUE_RX2);
    T_NMEA_vHandleReceive(FALSE, m_pPort);
    EXPECT_EQ(L_QUEUE_Inquire(Q_RECEIVE_UART2), static_cast<S32>(2 + 3 * s.size())) << "the CR LF of the twelfth, then three";
    EXPECT_EQ(L_SEMA_WaitTicks(SEMA_QUEUE_RX2, 0), 0);
    L_QUEUE_Purge(Q_RECEIVE_UART2);
}

// Latitude and longitude fields.
TEST(NmeaLatLon, Fields)
{
    struct Case {
        const char *pcFields;
        BOOLEAN bOk;
        double dLat;
        double dLon;
    };
    for (const Case &c : {Case{"4807.038,N,01131.000,E,", TRUE, 48.1173, 11.516667},
                          Case{"4807.038,S,01131.000,W,", TRUE, -48.1173, -11.516667},
                          Case{"4807.038,,01131.000,E,", FALSE, 0, 0}, Case{"4807.038,N,01131.000,X,", FALSE, 0, 0},
                          Case{",N,01131.000,E,", FALSE, 0, 0}, Case{"4807.038,N,01131.000", FALSE, 0, 0}}) {
        char ac[64];
        std::snprintf(ac, sizeof ac, "%s", c.pcFields);
        char *p = ac;
        double dLat = 0;
        double dLon = 0;
        EXPECT_EQ(T_NMEA_bParseLatLon(&p, P_EXTERNAL_GPS, &dLat, &dLon), c.bOk) << c.pcFields;
        if (c.bOk) {
            EXPECT_NEAR(dLat, c.dLat, 1e-6);
            EXPECT_NEAR(dLon, c.dLon, 1e-6);
        }
    }
}

TEST(NmeaOutputText, PositionAndChecksum)
{
    char ac[32];
    POSITION pos = {-33.5, 151.25};
    T_NMEA_vPrintPosition(ac, sizeof ac, &pos);
    EXPECT_STREQ(ac, "3330.0000,S,15115.0000,E,");
    char acSentence[100] = "$INHDG,,,V,,V*";
    ASSERT_TRUE(T_NMEA_bAppendChecksum(acSentence, sizeof acSentence));
    EXPECT_STREQ(acSentence, "$INHDG,,,V,,V*60\r\n");
    char acNoRoom[8] = "$INHDG*";
    EXPECT_FALSE(T_NMEA_bAppendChecksum(acNoRoom, sizeof acNoRoom));
}

// The UBX and binary frames: the checksums the receivers' protocols define.
TEST(NmeaFrames, ChecksumsMatchThePublishedFrames)
{
    U8 au8Sbas[16] = {0xB5, 0x62, 0x06, 0x16, 0x08, 0x00, 0x03, 0x03, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00};
    T_NMEA_vUbxChecksum(au8Sbas, 14);
    EXPECT_EQ(au8Sbas[14], 0x2B);
    EXPECT_EQ(au8Sbas[15], 0xBD);
    U8 au8Reset[12] = {0xB5, 0x62, 0x06, 0x04, 0x04, 0x00, 0xFF, 0xFF, 0x02, 0x00};
    T_NMEA_vUbxChecksum(au8Reset, 10);
    EXPECT_EQ(au8Reset[10], 0x0E);
    EXPECT_EQ(au8Reset[11], 0x61);
}

// Output on port 2 and the receiver commands, as an instrument on the port
// reads them.
class NmeaPortTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { serial_test::StartUartTask(); }
    void SetUp() override
    {
        m_nPeer = serial_test::OpenPeer(2);
        ASSERT_GE(m_nPeer, 0);
        usleep(100 * 1000); // the port passes bytes on once it sees a listener
        m_pPort = T_NMEA_pInitPortInfo(ID_EXTERNAL_GPS);
    }
    // What the receiver and the navigation task publish while the boat runs
    // at 2.5 m/s on 54.7 degrees at 33.5 S, 151.25 E.
    static void PublishFix()
    {
        H_DATABASE_vSetClock(nullptr);
        const U32 P = P_NORMAL;
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("SNOE"), TRUE, P, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("SNGE"), TRUE, P, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("SDST"), FALSE, P, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingS32(FCID("SLTZ"), -300, P, D_SIGNED32, nullptr, DB_TIMEOUT_NEVER));
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("IPFI"), 1, P, D_UNSIGNED32, nullptr, 60));
        POSITION pos = {-33.5, 151.25};
        POINT mm = {};
        nv_DegrToMeter(&pos, &mm);
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), mm.y, P, D_POSITION_LAT_MM, nullptr, 60));
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingS32(FCID("ILON"), mm.x, P, D_POSITION_LON_MM, nullptr, 60));
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("IDTM"), 1732056886, P, D_DATETIME, nullptr, 60));
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingFloat(FCID("IHDG"), 54.7f, P, D_HEADING, nullptr, 60));
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingFloat(FCID("ISPD"), 2.5f, P, D_SPEED, nullptr, 60));
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingFloat(FCID("IMGV"), 0.0f, P, D_UNKNOWN, nullptr, 60));
    }
    void TearDown() override
    {
        if (m_nPeer >= 0) {
            close(m_nPeer);
        }
    }
    int m_nPeer = -1;
    NMEA_PORT_INFO *m_pPort = nullptr;
};

TEST_F(NmeaPortTest, GlonassAndInitialisationFrames)
{
    m_pPort->eGPSType = GPS_TYPE_UBLOX;
    T_NMEA_vGlonassOnOff(m_pPort, TRUE);
    const std::string s = serial_test::ReadFor(m_nPeer, 52, 2000);
    ASSERT_EQ(s.size(), 52u);
    EXPECT_EQ(static_cast<U8>(s[46]), 1);
    EXPECT_EQ(static_cast<U8>(s[48]), 1);
    U8 a = 0;
    U8 b = 0;
    for (std::size_t i = 2; i < 50; ++i) {
        a = static_cast<U8>(a + static_cast<U8>(s[i]));
        b = static_cast<U8>(b + a);
    }
    EXPECT_EQ(static_cast<U8>(s[50]), a);
    EXPECT_EQ(static_cast<U8>(s[51]), b);
    // Not sent to other makes.
    m_pPort->eGPSType = GPS_TYPE_NAVMAN;
    T_NMEA_vGlonassOnOff(m_pPort, TRUE);
    EXPECT_EQ(serial_test::ReadFor(m_nPeer, 1, 200), "");
}

TEST_F(NmeaPortTest, OutputSentences)
{
    PublishFix();
    T_NMEA_State().eNmeaTalkerId = NMEA_TALKER_ID_GP;
    for (int i = 0; i < 4; ++i) {
        T_NMEA_vHandleTransmit();
    }
    T_NMEA_State().eNmeaTalkerId = NMEA_TALKER_ID_IN;
    const std::string s = serial_test::ReadFor(m_nPeer, 4096, 1500);
    // Every line a whole sentence with its checksum.
    std::size_t uStart = 0;
    int nLines = 0;
    while (uStart < s.size()) {
        const std::size_t uEnd = s.find("\r\n", uStart);
        ASSERT_NE(uEnd, std::string::npos);
        const std::string sLine = s.substr(uStart, uEnd - uStart);
        ASSERT_EQ(sLine.substr(0, 3), "$GP") << sLine;
        const std::size_t uStar = sLine.find('*');
        ASSERT_EQ(uStar, sLine.size() - 3) << sLine;
        U8 u8 = 0;
        for (std::size_t i = 1; i < uStar; ++i) {
            u8 ^= static_cast<U8>(sLine[i]);
        }
        EXPECT_EQ(std::stoi(sLine.substr(uStar + 1), nullptr, 16), u8) << sLine;
        ++nLines;
        uStart = uEnd + 2;
    }
    EXPECT_GE(nLines, 8);
    EXPECT_NE(s.find("$GPRMC,225446,A,3329.9998,S,15115.0002,E,4.9,54.7,191124,0.0,E*"), std::string::npos) << s;
    EXPECT_NE(s.find("$GPZDA,225446,19,11,2024,-05,00*"), std::string::npos) << s;
    EXPECT_NE(s.find("$GPGLL,3329.9998,S,15115.0002,E,225446,A*"), std::string::npos) << s;
}

// gpsd on the output port reads the unit's fixes: position and course.
TEST_F(NmeaPortTest, GpsdReportsTheUnitsFix)
{
    close(m_nPeer); // gpsd is the instrument on the port now
    m_nPeer = -1;
    ASSERT_TRUE(U_UART_bChangeBaudRate(2, 4800)); // the output's rate
    PublishFix();
    const int nPort = 20000 + getpid() % 20000;
    const std::string sDevice = test_support::HostPath("/dev/ttyO3");
    const pid_t gpsd = fork();
    if (gpsd == 0) {
        const std::string sPort = std::to_string(nPort);
        execlp("gpsd", "gpsd", "-N", "-n", "-b", "-s", "4800", "-S", sPort.c_str(), sDevice.c_str(), nullptr);
        _exit(127);
    }
    std::atomic<bool> bStop{false};
    std::thread output([&] {
        while (!bStop.load()) {
            T_NMEA_vHandleTransmit();
            usleep(250 * 1000);
        }
    });
    usleep(500 * 1000);
    const std::string sCommand = "timeout 15 gpspipe -w -n 40 localhost:" + std::to_string(nPort) + " 2>/dev/null";
    std::string sJson;
    if (FILE *pPipe = popen(sCommand.c_str(), "r")) {
        char ac[4096];
        while (fgets(ac, sizeof ac, pPipe) != nullptr) {
            sJson += ac;
            if (sJson.find("\"track\"") != std::string::npos && sJson.find("\"lat\"") != std::string::npos) {
                break;
            }
        }
        pclose(pPipe);
    }
    bStop.store(true);
    output.join();
    kill(gpsd, SIGTERM);
    waitpid(gpsd, nullptr, 0);
    // The TPV report carries the unit's position and course.
    const std::size_t uTpv = sJson.rfind("\"class\":\"TPV\"");
    ASSERT_NE(uTpv, std::string::npos) << sJson;
    const std::string sTpv = sJson.substr(uTpv, sJson.find('\n', uTpv) - uTpv);
    auto number = [&](const char *pcName) {
        const std::size_t u = sTpv.find(std::string("\"") + pcName + "\":");
        return u == std::string::npos ? 1e9 : std::strtod(sTpv.c_str() + u + std::strlen(pcName) + 3, nullptr);
    };
    EXPECT_NEAR(number("lat"), -33.5, 1e-4) << sTpv;
    EXPECT_NEAR(number("lon"), 151.25, 1e-4) << sTpv;
    EXPECT_NEAR(number("track"), 54.7, 0.05) << sTpv;
    U_UART_bChangeBaudRate(2, 38400);
}

} // namespace
