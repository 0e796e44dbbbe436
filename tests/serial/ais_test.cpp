// The AIS decoder and target table: the recorded stream against gpsd's own
// decode, composed messages against gpsdecode, the sentence check, the
// fragment assembly, the table's order, merge, removal and expiry, and the
// collision values against a flat-earth relative-motion sum.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <unistd.h>

#include "AISMessage.h"
#include "AISReader.h"
#include "AIS_Manager.h"
#include "ais_exe.h"
#include "ais_target.h"
#include "h_database.h"
#include "h_tick.h"
#include "h_memory.h"
#include "host_ais.h"
#include "l_mutex.h"
#include "nv_conv.h"
#include "t_nmea.h"
#include "t_nmea_ais.h"
#include "u_convert.h"

namespace {

using ais_manager::AISManager;

// ---- small helpers -------------------------------------------------------

// The value of a key of a flat JSON object as text (quotes removed), or "".
std::string s_Json(const std::string &sLine, const std::string &sKey)
{
    // The search pattern holds the opening quote and the colon, so the key "type" does not match
    // inside "shiptype". The first occurrence wins. A missing key gives "", which callers that
    // pass the result to std::stoul or std::stod see as an exception rather than as a silent 0.
    const std::string sFind = "\"" + sKey + "\":";
    const std::size_t u = sLine.find(sFind);
    if (u == std::string::npos) {
        return "";
    }
    std::size_t b = u + sFind.size();
    if (sLine[b] == '"') {
        const std::size_t e = sLine.find('"', b + 1);
        return sLine.substr(b + 1, e - b - 1);
    }
    // Numbers and true or false end at the next comma or closing brace. If neither follows, e is
    // npos and substr takes the rest of the line.
    const std::size_t e = sLine.find_first_of(",}", b);
    return sLine.substr(b, e - b);
}

// '@' is the six-bit code 0 that pads unused text positions, and senders also pad with blanks.
// Both are removed in any mixture from the end, while blanks inside the text stay.
std::string s_TrimRight(std::string s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '@')) {
        s.pop_back();
    }
    return s;
}

// The field must end in a NUL, because the copy runs to the first one.
std::string s_Text(const UCHAR *p)
{
    return reinterpret_cast<const char *>(p);
}

// A file that cannot be opened gives an empty vector, not an error, so a caller has to check the
// number of lines. Blank lines are dropped and a trailing carriage return is stripped, so files
// with either line ending give the same count.
std::vector<std::string> s_ReadLines(const std::string &sPath)
{
    std::ifstream in(sPath);
    std::vector<std::string> v;
    std::string s;
    while (std::getline(in, s)) {
        while (!s.empty() && (s.back() == '\r' || s.back() == '\n')) {
            s.pop_back();
        }
        if (!s.empty()) {
            v.push_back(s);
        }
    }
    return v;
}

// Builds armoured payloads field by field, most significant bit first.
class PayloadWriter {
public:
    // Appends the low uBits bits of the value and silently drops higher ones; Put(5, 4) appends 0,
    // 1, 0, 1. It returns the writer, so the order of the chained calls is the order of the fields
    // in the message.
    PayloadWriter &Put(U64 u64Value, unsigned uBits)
    {
        for (unsigned i = uBits; i-- > 0;) {
            m_vBits.push_back(static_cast<int>((u64Value >> i) & 1u));
        }
        return *this;
    }
    // Always writes uChars characters: a shorter text is padded with '@', which is code 0, and a
    // longer one is cut. The codes are ASCII with 64 taken off from '@' upwards, so 'A' (65)
    // becomes 1 while a blank stays 32. Texts must be upper case, since the code has no lower-case
    // letters.
    PayloadWriter &PutText(const std::string &s, unsigned uChars)
    {
        for (unsigned i = 0; i < uChars; ++i) {
            const char c = i < s.size() ? s[i] : '@';
            Put(static_cast<unsigned char>(c) >= 64 ? static_cast<unsigned char>(c) - 64 : static_cast<unsigned char>(c),
                6);
        }
        return *this;
    }
    // The payload and its fill bits.
    std::pair<std::string, unsigned> Finish() const
    {
        // The bits are packed six to a character, and the last character is filled up with zero
        // bits. The outer modulo turns a remainder of 0 into 0 fill bits instead of 6: 168 bits
        // give 28 characters and fill 0, while 424 bits leave a remainder of 4 and give 71
        // characters and fill 2.
        std::string s;
        const unsigned uFill = (6 - m_vBits.size() % 6) % 6;
        for (std::size_t i = 0; i < m_vBits.size() + uFill; i += 6) {
            unsigned v = 0;
            for (std::size_t k = 0; k < 6; ++k) {
                v = (v << 1) | static_cast<unsigned>(i + k < m_vBits.size() ? m_vBits[i + k] : 0);
            }
            // The armouring comes from the decoder's own class, so a composed payload alone cannot
            // show an error shared by both directions. The tests that hand the same sentence to
            // gpsdecode provide the independent view.
            s += AISReader::_6Bit_2_8Bit(v);
        }
        return {s, uFill};
    }

private:
    std::vector<int> m_vBits;
};

// XORs the characters between '!' and '*' and adds both marks, so sBody must not hold them.
// gpsdecode gets this full form; the decoder functions here mostly get the bare body.
std::string s_Checksummed(const std::string &sBody)
{
    unsigned u = 0;
    for (char c : sBody) {
        u ^= static_cast<unsigned char>(c);
    }
    char ac[8];
    std::snprintf(ac, sizeof(ac), "*%02X", u);
    return "!" + sBody + ac;
}

// Composes a message of one fragment: count 1, number 1 and an empty sequential identifier.
// Messages too long for one sentence are split by the tests themselves.
std::string s_Body(const std::string &sPayload, unsigned uFill, const char *pcChannel = "A")
{
    return std::string("AIVDM,1,1,,") + pcChannel + "," + sPayload + "," + std::to_string(uFill);
}

// gpsd's unscaled decode of one sentence, one JSON line.
std::string s_Gpsdecode(const std::string &sSentence)
{
    // mkstemp overwrites the X characters with the name it picked, hence a writable array and not
    // a string literal. The input goes through a file because popen opens the pipe in one
    // direction, and that one is taken by the output.
    char acPath[] = "/tmp/ais_test.XXXXXX";
    const int nFd = mkstemp(acPath);
    if (nFd < 0) {
        return "";
    }
    const std::string sLine = sSentence + "\n";
    if (write(nFd, sLine.data(), sLine.size()) != static_cast<ssize_t>(sLine.size())) {
        close(nFd);
        return "";
    }
    // The descriptor is closed before the command starts, so the shell's redirection opens a
    // completely written file by its name.
    close(nFd);
    const std::string sCmd = std::string("gpsdecode -u -j < ") + acPath;
    FILE *pf = popen(sCmd.c_str(), "r");
    std::string sOut;
    char acBuf[1024];
    // The output is collected piece by piece, since a JSON row may be longer than the buffer. If
    // gpsdecode cannot be run the result stays empty, so callers must not take "" for a decoded
    // row. Two sentences joined by a newline may be passed as well, as the type 5 and type 24
    // tests do.
    while (pf != nullptr && std::fgets(acBuf, sizeof(acBuf), pf) != nullptr) {
        sOut += acBuf;
    }
    if (pf != nullptr) {
        pclose(pf);
    }
    unlink(acPath);
    return sOut;
}

// One decoded message as the record the table would get.
struct Decoded {
    // While bMessage is false, the type, the part and the record keep their zeros and say nothing
    // about the sentence. A first fragment is the usual example: status success, but no message
    // yet.
    U32 u32Status = 0;
    bool bMessage = false;
    U32 u32Type = 0;
    U32 u32Part = 0;
    aisTargetINFO rec = {};
};

// Bypasses the target table: the sentence is decoded and its message turned straight into a
// record. For a message in two fragments the caller passes the same manager twice and finds the
// message in the second result.
Decoded s_Decode(AISManager &mgr, const std::string &sBody)
{
    Decoded d;
    aisDataVDM data = {};
    unsigned uCount = 0;
    unsigned uNumber = 0;
    d.u32Status = mgr.ais_DecodeSentence(sBody.c_str(), uCount, uNumber, data);
    if (data.pMessage != nullptr) {
        d.bMessage = true;
        d.u32Type = data.pMessage->MessageType;
        d.u32Part = data.pMessage->PartNumber;
        (void)mgr.DecodeData(data.pMessage, d.rec);
        // The caller owns the returned message. The destructor is called by hand and the memory
        // goes back through H_MEMORY_vFree, so a plain delete would not fit here. Type and part
        // have been copied before this point, because the object is gone afterwards.
        data.pMessage->~AISMessage();
        H_MEMORY_vFree(data.pMessage);
    }
    return d;
}

bool s_bFlag(const aisTargetINFO &r, enValFlagIndex e)
{
    return r.validityFlag[e] != FALSE;
}

// The rate of turn by the decoder's rule from gpsd's scaled "turn".
void s_vExpectTurn(const aisTargetINFO &r, const std::string &sTurn)
{
    // The rate of turn counts as valid in every case, even for "nan"; what differs is the value
    // and the side. The words have to be compared before std::stod is reached, because std::stod
    // throws on "fastleft".
    EXPECT_TRUE(s_bFlag(r, ROT_FLAG_INDEX));
    if (sTurn == "fastright") {
        EXPECT_DOUBLE_EQ(r.Rot.Value, 5.0);
        EXPECT_EQ(r.Rot.Right, TRUE);
    } else if (sTurn == "nan" || sTurn == "fastleft" || std::stod(sTurn) < 0) {
        EXPECT_EQ(r.Rot.Value, 0.0);
        EXPECT_EQ(r.Rot.Right, FALSE);
    } else {
        // gpsd shows (raw / 4.733)^2 rounded; the decoder raw x 708 / 127.
        const double dRaw = r.Rot.Value / 5.574803149606299;
        // Dividing by 708 / 127 recovers the raw value, which is then put through gpsd's formula.
        // A raw 20 is stored as 111.496; back at 20, (20 / 4.733)^2 is 17.86, which rounds to the
        // 18 that gpsd prints.
        EXPECT_EQ(r.Rot.Right, TRUE);
        EXPECT_NEAR(std::round(std::pow(dRaw / 4.733, 2)), std::stod(sTurn), 0.5);
    }
}

// Latitude 91 and longitude 181 are the codes for "not available", and either one alone makes the
// whole position invalid. In that case the stored coordinates are not looked at.
void s_vExpectPosition(const aisTargetINFO &r, const std::string &sRow)
{
    const double dLat = std::stod(s_Json(sRow, "lat"));
    const double dLon = std::stod(s_Json(sRow, "lon"));
    if (dLat == 91.0 || dLon == 181.0) {
        EXPECT_FALSE(s_bFlag(r, SHIPPOS_FLAG_INDEX));
        return;
    }
    EXPECT_TRUE(s_bFlag(r, SHIPPOS_FLAG_INDEX));
    EXPECT_NEAR(r.Latitude, dLat, 1e-6);
    EXPECT_NEAR(r.Longitude, dLon, 1e-6);
}

// dNoSpeed is the speed that means "not available" in the scale of the message: the raw 1023 reads
// as 102.3 where speed is in tenths of a knot, and as 1023 for aircraft, which report whole knots.
// The exact comparison holds because the text and the literal convert to the same double.
void s_vExpectSpeedCourse(const aisTargetINFO &r, const std::string &sRow, double dNoSpeed)
{
    const double dSpeed = std::stod(s_Json(sRow, "speed"));
    EXPECT_EQ(s_bFlag(r, SOG_FLAG_INDEX), dSpeed != dNoSpeed);
    if (dSpeed != dNoSpeed) {
        EXPECT_NEAR(r.Sog, dSpeed, 1e-9);
    }
    const double dCourse = std::stod(s_Json(sRow, "course"));
    EXPECT_EQ(s_bFlag(r, COG_FLAG_INDEX), dCourse != 360.0);
    if (dCourse != 360.0) {
        EXPECT_NEAR(r.Cog, dCourse, 1e-9);
    }
    EXPECT_EQ(r.PosAccuracy, s_Json(sRow, "accuracy") == "true" ? LOWER_TEN_METERS : GREATER_TEN_METERS);
    const U32 u32Second = static_cast<U32>(std::stoul(s_Json(sRow, "second")));
    // Seconds 60 to 63 are status codes and not times, so they must leave the flag off.
    EXPECT_EQ(s_bFlag(r, UTCSEC_FLAG_INDEX), u32Second <= 59);
    if (u32Second <= 59) {
        EXPECT_EQ(r.TimeStamp_UTCsec, u32Second);
    }
}

// The code 511 means no heading, but the rule is wider: from 360 upwards nothing is accepted as a
// direction.
void s_vExpectHeading(const aisTargetINFO &r, const std::string &sRow)
{
    const U32 u32Heading = static_cast<U32>(std::stoul(s_Json(sRow, "heading")));
    EXPECT_EQ(s_bFlag(r, TRUEHEAD_FLAG_INDEX), u32Heading < 360);
    if (u32Heading < 360) {
        EXPECT_EQ(r.TrueHeading, u32Heading);
    }
}

// Both sides are trimmed because the decoder keeps trailing blanks, so a padded name would
// otherwise differ from the reference.
void s_vExpectText(const UCHAR *p, BOOL bFlag, const std::string &sExpected)
{
    EXPECT_EQ(s_TrimRight(s_Text(p)), s_TrimRight(sExpected));
    // The flag follows the untrimmed text. A name of twenty blanks is empty after trimming, yet
    // the decoder holds a text and so must set the flag.
    EXPECT_EQ(bFlag != FALSE, !s_TrimRight(sExpected).empty() || !s_Text(p).empty());
}

// Ship types 1 to 99 are valid; 0 and anything from 100 upwards leave the flag off, and the stored
// type is then not compared.
void s_vExpectTypeDimension(const aisTargetINFO &r, const std::string &sRow)
{
    const U32 u32Type = static_cast<U32>(std::stoul(s_Json(sRow, "shiptype")));
    EXPECT_EQ(s_bFlag(r, SHIPTYPE_FLAG_INDEX), u32Type >= 1 && u32Type <= 99);
    if (u32Type >= 1 && u32Type <= 99) {
        EXPECT_EQ(r.ShipType, u32Type);
    }
    const U32 a = static_cast<U32>(std::stoul(s_Json(sRow, "to_bow")));
    const U32 b = static_cast<U32>(std::stoul(s_Json(sRow, "to_stern")));
    const U32 c = static_cast<U32>(std::stoul(s_Json(sRow, "to_port")));
    const U32 d = static_cast<U32>(std::stoul(s_Json(sRow, "to_starboard")));
    // Dimensions count when there is some length and some width. 10, 20, 3 and 4 qualify, and so
    // would 0, 20, 0 and 4, but 0, 0, 3 and 4 do not, since no length is known.
    const bool bDim = (a != 0 || b != 0) && (c != 0 || d != 0);
    EXPECT_EQ(s_bFlag(r, SHIPDIM_FLAG_INDEX), bDim);
    if (bDim) {
        EXPECT_EQ(r.ShipDimension.DimBow_A, a);
        EXPECT_EQ(r.ShipDimension.DimStern_B, b);
        EXPECT_EQ(r.ShipDimension.DimPort_C, c);
        EXPECT_EQ(r.ShipDimension.DimStarboard_D, d);
    }
}

// Picks the checks by message type, because the reference row carries different keys for each.
// Type 24 has no case: gpsd joins its two parts into one row, so the stream test compares it
// through the table instead. Any type without a case fails the test rather than passing unchecked.
void s_vExpectRow(const Decoded &d, const std::string &sRow)
{
    const aisTargetINFO &r = d.rec;
    SCOPED_TRACE(sRow);
    EXPECT_TRUE(s_bFlag(r, MMSI_FLAG_INDEX));
    EXPECT_EQ(r.LastMsg, d.u32Type);
    switch (d.u32Type) {
    case 1:
    case 2:
    case 3:
        EXPECT_EQ(static_cast<U32>(r.NavStatus), std::stoul(s_Json(sRow, "status")));
        s_vExpectTurn(r, s_Json(sRow, "turn"));
        s_vExpectSpeedCourse(r, sRow, 102.3);
        s_vExpectPosition(r, sRow);
        s_vExpectHeading(r, sRow);
        break;
    case 9: {
        s_vExpectSpeedCourse(r, sRow, 1023.0);
        s_vExpectPosition(r, sRow);
        // Altitude 4095 means "not available". The record must then hold 0 with the flag off, so
        // the raw code cannot be mistaken for a height.
        const U32 u32Alt = static_cast<U32>(std::stoul(s_Json(sRow, "alt")));
        EXPECT_EQ(s_bFlag(r, ALTITUDE_FLAG_INDEX), u32Alt <= 4094);
        EXPECT_EQ(r.Altitude, u32Alt <= 4094 ? u32Alt : 0u);
        break;
    }
    case 18:
    case 19:
        s_vExpectSpeedCourse(r, sRow, 102.3);
        s_vExpectPosition(r, sRow);
        s_vExpectHeading(r, sRow);
        if (d.u32Type == 19) {
            s_vExpectText(r.Name, r.validityFlag[NAME_FLAG_INDEX], s_Json(sRow, "shipname"));
            s_vExpectTypeDimension(r, sRow);
        }
        break;
    case 5: {
        s_vExpectText(r.Name, r.validityFlag[NAME_FLAG_INDEX], s_Json(sRow, "shipname"));
        s_vExpectText(r.CallSign, r.validityFlag[CALLSIGN_FLAG_INDEX], s_Json(sRow, "callsign"));
        s_vExpectText(r.Destination, r.validityFlag[DEST_FLAG_INDEX], s_Json(sRow, "destination"));
        s_vExpectTypeDimension(r, sRow);
        const U32 u32Imo = static_cast<U32>(std::stoul(s_Json(sRow, "imo")));
        EXPECT_EQ(s_bFlag(r, IMO_FLAG_INDEX), u32Imo != 0);
        const double dDraught = std::stod(s_Json(sRow, "draught"));
        EXPECT_EQ(s_bFlag(r, DRAUGHT_FLAG_INDEX), dDraught != 0.0);
        EXPECT_NEAR(r.Draught, dDraught, 1e-9);
        unsigned uMonth = 0, uDay = 0, uHour = 0, uMinute = 0;
        // The arrival time is read as month-day, T, hour:minute, and all four numbers must be
        // found. On a mismatch the ASSERT leaves this helper, so the checks below do not run on
        // zeros.
        ASSERT_EQ(std::sscanf(s_Json(sRow, "eta").c_str(), "%u-%uT%u:%u", &uMonth, &uDay, &uHour, &uMinute), 4);
        // One usable half is enough: a valid month and day, or a valid hour and minute. Month 0
        // and day 0 with 10:30 still count as an arrival time, while month 0 with hour 24 does
        // not.
        const bool bEta = (uMonth >= 1 && uMonth <= 12 && uDay >= 1 && uDay <= 31) || (uHour <= 23 && uMinute <= 59);
        EXPECT_EQ(s_bFlag(r, ETA_FLAG_INDEX), bEta);
        if (bEta) {
            // The date is stored as day, month, 00 and the time as hour, minute, 00. 15 May at
            // 14:00 becomes 150500 and 140000. Both numbers are compared even if just one half was
            // valid.
            EXPECT_EQ(r.Eta.Date, uDay * 10000 + uMonth * 100);
            EXPECT_EQ(r.Eta.Time, uHour * 10000 + uMinute * 100);
        }
        break;
    }
    default: ADD_FAILURE() << "type " << d.u32Type;
    }
}

std::string s_Sentence(const std::string &sLine)
{
    // The text as the NMEA reception hands it over: after '!'.
    return sLine.substr(1);
}

class AisTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Half-assembled messages live outside the pool, so clearing the pool alone would let a
        // fragment from an earlier case join a later one. Tests with several cases call SetUp
        // themselves to start each one with both empty.
        ais_vResetAssembly();
        (void)ais_InitStruct(&m_Pool);
    }
    // Runs one sentence body through decoding and into the pool, with ulTime as its time of
    // reception. The text is copied because the decoder takes a pointer to writable characters.
    U32 Feed(const std::string &sBody, unsigned long ulTime = 0)
    {
        std::string s = sBody;
        unsigned uCount = 0;
        unsigned uNumber = 0;
        return ais_DecodeVDM(&m_Pool, &uCount, &uNumber, s.data(), &ulTime);
    }
    // Looks at the first NumOfTargets entries, as slots beyond that hold no target. The result
    // points into the pool, so a later insertion or removal can leave it pointing at another
    // vessel.
    const ais_DeviceInfo *Find(ULONG ulMmsi) const
    {
        for (unsigned i = 0; i < m_Pool.NumOfTargets; ++i) {
            if (m_Pool.TargetStruct[i].aisInfo.MMSI == ulMmsi) {
                return &m_Pool.TargetStruct[i];
            }
        }
        return nullptr;
    }
    AISPOOL m_Pool;
};

// ---- the recorded stream ---------------------------------------------------

TEST_F(AisTest, RecordedStreamMatchesGpsdDecodeFieldByField)
{
    const std::vector<std::string> vNmea = s_ReadLines(AIS_DATA_DIR "/ais-01.nmea");
    const std::vector<std::string> vExpected = s_ReadLines(AIS_DATA_DIR "/ais-01.expected");
    // The two line counts guard against a missing or shortened data file, which would otherwise
    // leave little to compare and let the test pass.
    ASSERT_EQ(vNmea.size(), 118u);
    ASSERT_EQ(vExpected.size(), 97u);
    // Expected rows of the decoded types, queued by type and MMSI in order.
    std::map<std::pair<U32, U32>, std::deque<std::string>> mRows;
    std::size_t uWanted = 0;
    for (const std::string &s : vExpected) {
        const U32 u32Type = static_cast<U32>(std::stoul(s_Json(s, "type")));
        // Type 24 is left out of the queues because gpsd gives one row for two messages; it is
        // handled after the loop.
        if (u32Type == 1 || u32Type == 2 || u32Type == 3 || u32Type == 5 || u32Type == 9 || u32Type == 18 ||
            u32Type == 19) {
            mRows[{u32Type, static_cast<U32>(std::stoul(s_Json(s, "mmsi")))}].push_back(s);
            ++uWanted;
        }
    }
    AISManager mgr;
    std::size_t uMatched = 0;
    std::map<std::string, std::string> mFirstType; // first payload character by assembly
    for (const std::string &sLine : vNmea) {
        const Decoded d = s_Decode(mgr, s_Sentence(sLine));
        // The last fragment of a type that is not decoded is refused, and so
        // is the one recorded fragment whose payload of 64 characters makes
        // its sentence longer than NMEA's 82.
        std::size_t uField = 0;
        // Steps over five commas, so uField ends at the first payload character. In
        // "!AIVDM,2,1,3,A,55..." that is index 15.
        for (int n = 0; n < 5; ++n) {
            uField = sLine.find(',', uField) + 1;
        }
        const std::string sPayload = sLine.substr(uField);
        // Assemblies go by sequential identifier and channel.
        const std::string sKey = sLine.substr(11, uField - 11);
        const bool bFirst = sLine.compare(9, 2, "1,") == 0;
        const bool bLast = !bFirst && sLine[7] == sLine[9];
        const bool bLong = sPayload.find(',') > 63;
        if (bFirst) {
            // An overlong first fragment is remembered as an empty type. Its later fragments then
            // find no start to belong to and are expected to be refused too.
            mFirstType[sKey] = bLong ? "" : sPayload.substr(0, 1);
        }
        // The first payload character is the message type in armoured form: '1', '2', '3', '5' and
        // '9' stand for themselves, 'B' is 18, 'C' is 19 and 'H' is 24. An undecoded type is
        // refused at its last fragment; if it fits in a single sentence, it is accepted and yields
        // no message.
        const bool bRefused = bLong || (!bFirst && mFirstType[sKey].empty()) ||
                              (bLast && std::string("12359BCH").find(mFirstType[sKey]) == std::string::npos);
        if (bLong) {
            // gpsd did decode the message that is refused here, so its reference row has to go.
            // The MMSI is read from the 30 bits after bit 8 to find the right queue. Without this
            // step the next type 5 of that vessel would be compared with the wrong row.
            mRows[{5, AISReader::ReadBits(sPayload.c_str(), 64, 8, 30)}].pop_front();
            --uWanted;
        }
        if (bRefused) {
            EXPECT_EQ(d.u32Status, AIS_ERR_FIELD) << sLine;
        } else {
            EXPECT_EQ(d.u32Status, AIS_SUCCESS) << sLine;
        }
        if (!d.bMessage || d.u32Type == 24) {
            continue;
        }
        // The queues keep the order of the recording, so repeated reports from one vessel are
        // compared one by one with their own rows.
        auto &q = mRows[{d.u32Type, d.rec.MMSI}];
        ASSERT_FALSE(q.empty()) << "no reference row for " << sLine;
        s_vExpectRow(d, q.front());
        q.pop_front();
        ++uMatched;
    }
    // Equal counts mean that no reference row was left over, which the loop alone would not
    // notice.
    EXPECT_EQ(uMatched, uWanted);

    // Type 24: part A and part B merge into the one row gpsd shows.
    for (const std::string &sLine : vNmea) {
        // The stream is fed a second time, now into the pool, where parts A and B of a vessel meet
        // in one entry. The comparison below therefore sees the state after the whole recording.
        if (sLine.rfind("!AIVDM", 0) == 0) {
            (void)Feed(s_Sentence(sLine));
        }
    }
    std::size_t uRows24 = 0;
    for (const std::string &sRow : vExpected) {
        if (s_Json(sRow, "type") != "24") {
            continue;
        }
        ++uRows24;
        SCOPED_TRACE(sRow);
        const ais_DeviceInfo *pE = Find(static_cast<ULONG>(std::stoul(s_Json(sRow, "mmsi"))));
        ASSERT_NE(pE, nullptr);
        const aisTargetINFO &r = pE->aisInfo;
        s_vExpectText(r.Name, r.validityFlag[NAME_FLAG_INDEX], s_Json(sRow, "shipname"));
        s_vExpectText(r.CallSign, r.validityFlag[CALLSIGN_FLAG_INDEX], s_Json(sRow, "callsign"));
        s_vExpectTypeDimension(r, sRow);
    }
    EXPECT_EQ(uRows24, 2u);
}

TEST_F(AisTest, InterleavedFragmentsAssembleByIdentifierAndChannel)
{
    const std::vector<std::string> vNmea = s_ReadLines(AIS_DATA_DIR "/ais-01.nmea");
    // Two type 5 messages whose fragments interleave: by number alone the
    // halves of the two would make one record.
    const std::string sA1 = "AIVDM,2,1,3,A,55?MbV02;H;s<HtKR20EHE:0@T4@Dn2222222216L961O5Gf0NSQEp6ClRp8,0";
    const std::string sA2 = "AIVDM,2,2,3,A,88888888880,2";
    const std::string sB1 = "AIVDM,2,1,3,B,55?MbV02;H;s<HtKR20EHE:0@T4@Dn2222222216L961O5Gf0NSQEp6ClRp8,0";
    const std::string sB2 = "AIVDM,2,2,3,B,88888888880,2";
    // Both pairs carry the same count, numbers and identifier and differ in the channel alone. The
    // single sentence between them must not disturb either half-built message.
    EXPECT_EQ(Feed(sA1), AIS_SUCCESS);
    EXPECT_EQ(Feed(sB1), AIS_SUCCESS);
    EXPECT_EQ(Feed("AIVDM,1,1,,A,15RTgt0PAso;90TKcjM8h6g208CQ,0"), AIS_SUCCESS); // single between
    EXPECT_EQ(Feed(sA2), AIS_SUCCESS);
    EXPECT_EQ(Feed(sB2), AIS_SUCCESS);
    // The two type 5 messages have the same payload and so the same MMSI: they share one entry,
    // and the single report adds the second.
    ASSERT_EQ(m_Pool.NumOfTargets, 2u);
    const ais_DeviceInfo *p = Find(351759000);
    ASSERT_NE(p, nullptr);
    // Trailing blanks of a text stay in it.
    EXPECT_EQ(s_Text(p->aisInfo.Destination), "NEW YORK            ");
    EXPECT_EQ(s_Text(p->aisInfo.Name), "EVER DIADEM         ");

    struct Case {
        const char *pcName;
        std::vector<std::string> vBodies;
        U32 u32LastStatus;
    };
    const Case aCases[] = {
        {"orphan later fragment", {sA2}, AIS_ERR_FIELD},
        {"later fragment of another channel", {sA1, sB2}, AIS_ERR_FIELD},
        {"later fragment of another identifier", {sA1, "AIVDM,2,2,4,A,88888888880,2"}, AIS_ERR_FIELD},
        {"number beyond the count", {sA1, "AIVDM,2,3,3,A,88888888880,2"}, AIS_ERR_FIELD},
        {"count 1 with number 2", {"AIVDM,1,2,,A,15RTgt0PAso;90TKcjM8h6g208CQ,0"}, AIS_SUCCESS},
        {"second fragment twice", {sA1, sA2, sA2}, AIS_ERR_FIELD},
    };
    // The status of the last sentence alone is checked. In the "another channel" case the first
    // fragment on A is accepted, and the second on B is refused because nothing has started there.
    for (const Case &c : aCases) {
        SCOPED_TRACE(c.pcName);
        SetUp();
        U32 u32 = 0;
        for (const std::string &s : c.vBodies) {
            u32 = Feed(s);
        }
        EXPECT_EQ(u32, c.u32LastStatus);
        // The one case with three sentences completes a message before the repeated fragment
        // arrives, so it may leave one target. The others must leave none, including the number 2
        // of 1, which is accepted with success but brings no vessel.
        EXPECT_LE(m_Pool.NumOfTargets, c.vBodies.size() > 2 ? 1u : 0u);
    }
    (void)vNmea;
}

// ---- composed messages against gpsdecode ---------------------------------

struct PosReport {
    // The fields are raw message values, not physical units. Speed and course are in tenths,
    // coordinates in 1/600000 degree, so 30000000 is 50 degrees north, and a turn of 129 is the
    // eight-bit form of -127.
    U32 u32Type, u32Mmsi, u32Status, u32Rot, u32Sog, u32Acc;
    S32 s32Lon, s32Lat;
    U32 u32Cog, u32Heading, u32Second;
};

// Lays out the 168 bits of a class A position report, giving 28 characters without fill bits. The
// tests rely on these widths adding up, since one wrong width shifts each field behind it.
std::pair<std::string, unsigned> s_ClassA(const PosReport &p)
{
    PayloadWriter w;
    w.Put(p.u32Type, 6).Put(0, 2).Put(p.u32Mmsi, 30).Put(p.u32Status, 4).Put(p.u32Rot, 8).Put(p.u32Sog, 10);
    // Negative coordinates are sent in two's complement cut to 28 and 27 bits. Latitude -20100000,
    // or 33.5 degrees south, goes through an unsigned cast so that its low 27 bits survive
    // unchanged.
    w.Put(p.u32Acc, 1).Put(static_cast<U32>(p.s32Lon) & 0xFFFFFFFu, 28).Put(static_cast<U32>(p.s32Lat) & 0x7FFFFFFu, 27);
    w.Put(p.u32Cog, 12).Put(p.u32Heading, 9).Put(p.u32Second, 6).Put(0, 4).Put(0, 1).Put(0, 1).Put(0, 19);
    return w.Finish();
}

std::pair<std::string, unsigned> s_Aircraft(U32 u32Mmsi, U32 u32Alt, U32 u32Sog, S32 s32Lon, S32 s32Lat)
{
    PayloadWriter w;
    // Altitude takes the bits that hold status and turn in a class A report, so speed, accuracy,
    // coordinates and course start at the same bits in both. There is no heading, which moves the
    // second forward. Course 1234 and second 60 are fixed values that the tests expect.
    w.Put(9, 6).Put(0, 2).Put(u32Mmsi, 30).Put(u32Alt, 12).Put(u32Sog, 10).Put(1, 1);
    w.Put(static_cast<U32>(s32Lon) & 0xFFFFFFFu, 28).Put(static_cast<U32>(s32Lat) & 0x7FFFFFFu, 27);
    w.Put(1234, 12).Put(60, 6).Put(0, 8).Put(0, 1).Put(0, 3).Put(0, 1).Put(0, 1).Put(0, 20);
    return w.Finish();
}

std::pair<std::string, unsigned> s_Static5(U32 u32Mmsi, const std::string &sName, U32 u32Type, U32 u32Eta)
{
    PayloadWriter w;
    // The fields add up to 424 bits, or 71 characters with 2 fill bits. That is more than one
    // sentence holds, so callers cut the payload after 60 characters and put the fill count on the
    // second piece.
    w.Put(5, 6).Put(0, 2).Put(u32Mmsi, 30).Put(0, 2).Put(1234567, 30).PutText("CALL", 7).PutText(sName, 20);
    // The dimensions are packed as bow and stern in 9 bits each, then port and starboard in 6 bits
    // each: 10, 20, 3 and 4 metres. The draught of 55 is in tenths, so 5.5 metres.
    w.Put(u32Type, 8).Put((10u << 21) | (20u << 12) | (3u << 6) | 4u, 30).Put(1, 4).Put(u32Eta, 20).Put(55, 8);
    w.PutText("PORT", 20).Put(0, 1).Put(0, 1);
    return w.Finish();
}

std::pair<std::string, unsigned> s_Static24(U32 u32Mmsi, U32 u32Part)
{
    PayloadWriter w;
    w.Put(24, 6).Put(0, 2).Put(u32Mmsi, 30).Put(u32Part, 2);
    // Any part other than 0 gets the layout and content of part B. Parts 2 and 3 therefore carry
    // plausible values, and a decoder that ignored the part number would wrongly pick them up.
    if (u32Part == 0) {
        w.PutText("SEA BIRD", 20);
    } else {
        w.Put(36, 8).PutText("VEND", 7).PutText("CS24", 7).Put((5u << 21) | (6u << 12) | (1u << 6) | 2u, 30);
        w.Put(0, 4).Put(0, 2);
    }
    return w.Finish();
}

// The readers by field name take each field from where the composer put it,
// through the one bit reader.
TEST_F(AisTest, NamedFieldReadersReadTheirFields)
{
    // The values sit close to the limits of their fields, and neighbours differ, so a reader that
    // starts a bit too early or too late returns something else. The turn is expected as the raw
    // 129, while longitude comes back with its sign.
    const auto [sA, uA] = s_ClassA({3, 244123458, 15, 129, 1022, 1, -4000000, 30000000, 3599, 359, 59});
    const char *pA = sA.c_str();
    const U32 nA = static_cast<U32>(sA.size());
    EXPECT_EQ(AISReader::ReadMMSI(pA, nA), 244123458u);
    EXPECT_EQ(AISReader::ReadNavigationStatus(pA, nA), 15u);
    EXPECT_EQ(AISReader::ReadRot(pA, nA), 129u);
    EXPECT_EQ(AISReader::ReadSog(pA, nA), 1022u);
    EXPECT_EQ(AISReader::ReadPositionAccuracy(pA, nA), 1u);
    EXPECT_EQ(AISReader::ReadLongitude(pA, nA), -4000000);
    EXPECT_EQ(AISReader::ReadLatitude(pA, nA), 30000000);
    EXPECT_EQ(AISReader::ReadCourseOverGround(pA, nA), 3599u);
    EXPECT_EQ(AISReader::ReadTrueHeading(pA, nA), 359u);
    EXPECT_EQ(AISReader::ReadTimeStamp(pA, nA), 59u);

    const auto [s9, u9] = s_Aircraft(111222333, 4094, 1021, -600000, 600000);
    const U32 n9 = static_cast<U32>(s9.size());
    EXPECT_EQ(AISReader::ReadAltitude(s9.c_str(), n9), 4094u);
    EXPECT_EQ(AISReader::ReadSog(s9.c_str(), n9), 1021u);
    EXPECT_EQ(AISReader::ReadLongitude(s9.c_str(), n9), -600000);
    EXPECT_EQ(AISReader::ReadCourseOverGround(s9.c_str(), n9), 1234u);
    // Aircraft reports need their own reader for the second: without a heading it starts at bit
    // 128 instead of 137. The other position readers are shared by both layouts.
    EXPECT_EQ(AISReader::ReadTimeStamp_Msg9(s9.c_str(), n9), 60u);

    const auto [s5, u5] = s_Static5(244000111, "NORTH STAR", 70, 0xABCDE);
    const U32 n5 = static_cast<U32>(s5.size());
    EXPECT_EQ(AISReader::ReadImoNumber(s5.c_str(), n5), 1234567u);
    EXPECT_EQ(AISReader::ReadShipType(s5.c_str(), n5), 70u);
    EXPECT_EQ(AISReader::ReadDimensionReference(s5.c_str(), n5), (10u << 21) | (20u << 12) | (3u << 6) | 4u);
    EXPECT_EQ(AISReader::ReadPositionDeviceType(s5.c_str(), n5), 1u);
    EXPECT_EQ(AISReader::ReadEta(s5.c_str(), n5), 0xABCDEu);
    EXPECT_EQ(AISReader::ReadMaxDraught(s5.c_str(), n5), 55u);
    // One buffer serves all the texts in turn, so it is sized for the longest of them plus the
    // closing NUL.
    char ac[AIS_NAME_CHARS + 1];
    // The reader returns the length without the '@' padding: 10 for a name in a field of 20
    // characters.
    EXPECT_EQ(AISReader::ReadName(s5.c_str(), n5, ac), 10u);
    EXPECT_STREQ(ac, "NORTH STAR");
    EXPECT_EQ(AISReader::ReadCallSign(s5.c_str(), n5, ac), 4u);
    EXPECT_STREQ(ac, "CALL");
    EXPECT_EQ(AISReader::ReadDestination(s5.c_str(), n5, ac), 4u);
    EXPECT_STREQ(ac, "PORT");

    const auto [s24, u24] = s_Static24(244000222, 1);
    EXPECT_EQ(AISReader::ReadPartNumber(s24.c_str(), static_cast<U32>(s24.size())), 1u);
    // The call sign starts at bit 90 in part B of a type 24 and at bit 70 in a type 5, hence the
    // separate reader.
    EXPECT_EQ(AISReader::ReadCallSign_Msg24(s24.c_str(), static_cast<U32>(s24.size()), ac), 4u);
    EXPECT_STREQ(ac, "CS24");
}

TEST_F(AisTest, ComposedPositionReportsMatchGpsdecode)
{
    struct Case {
        const char *pcName;
        PosReport p;
    };
    const Case aCases[] = {
        {"speed 1022", {1, 244123456, 7, 20, 1022, 1, -4000000, 30000000, 1800, 90, 10}},
        {"speed 1023, course 3600, heading 511, second 60", {2, 244123457, 15, 128, 1023, 0, 6000000, -20100000, 3600, 511, 60}},
        {"latitude 90 exactly, turn 127", {3, 244123458, 16 - 1, 127, 0, 0, 108000000, 54000000, 0, 359, 59}},
        {"southern latitude 33.5, turn 129", {1, 244123459, 3, 129, 5, 1, -108000000, -20100000, 3599, 0, 0}},
        {"position not available", {1, 244123460, 0, 0, 100, 0, 108600000, 54600000, 100, 10, 1}},
        // Beyond a full turn a course or heading is no direction.
        {"course 3601, heading 360", {1, 244123461, 0, 0, 100, 0, 600000, 600000, 3601, 360, 1}},
        {"course 4095, heading 510", {1, 244123462, 0, 0, 100, 0, 600000, 600000, 4095, 510, 1}},
    };
    AISManager mgr;
    for (const Case &c : aCases) {
        SCOPED_TRACE(c.pcName);
        const auto [sPayload, uFill] = s_ClassA(c.p);
        const std::string sBody = s_Body(sPayload, uFill);
        const std::string sRow = s_Gpsdecode(s_Checksummed(sBody));
        // An empty answer usually means that gpsdecode is not installed. Stopping here gives that
        // message instead of exceptions from converting empty texts further down.
        ASSERT_FALSE(sRow.empty()) << "gpsdecode gave nothing";
        const Decoded d = s_Decode(mgr, sBody);
        ASSERT_TRUE(d.bMessage);
        // gpsd's unscaled fields are the raw values of the message.
        EXPECT_EQ(std::to_string(d.rec.MMSI), s_Json(sRow, "mmsi"));
        // These comparisons prove the composer as much as the decoder: once gpsd reads back the
        // values that were put in, the checks below may use c.p as the truth.
        EXPECT_EQ(std::to_string(c.p.u32Sog), s_Json(sRow, "speed"));
        EXPECT_EQ(std::to_string(c.p.s32Lat), s_Json(sRow, "lat"));
        EXPECT_EQ(std::to_string(c.p.s32Lon), s_Json(sRow, "lon"));
        EXPECT_EQ(std::to_string(c.p.u32Cog), s_Json(sRow, "course"));
        EXPECT_EQ(s_bFlag(d.rec, SOG_FLAG_INDEX), c.p.u32Sog != 1023);
        if (c.p.u32Sog != 1023) {
            EXPECT_NEAR(d.rec.Sog, c.p.u32Sog * 0.1, 1e-9);
        }
        EXPECT_EQ(s_bFlag(d.rec, COG_FLAG_INDEX), c.p.u32Cog < 3600);
        EXPECT_EQ(s_bFlag(d.rec, TRUEHEAD_FLAG_INDEX), c.p.u32Heading < 360);
        EXPECT_EQ(s_bFlag(d.rec, UTCSEC_FLAG_INDEX), c.p.u32Second <= 59);
        // 54600000 is latitude 91 and 108600000 is longitude 181 in units of 1/600000 degree, the
        // codes for no position. Latitude 90 and longitude 180 are still real places.
        const bool bPos = c.p.s32Lat != 54600000 && c.p.s32Lon != 108600000;
        EXPECT_EQ(s_bFlag(d.rec, SHIPPOS_FLAG_INDEX), bPos);
        if (bPos) {
            EXPECT_NEAR(d.rec.Latitude, c.p.s32Lat / 600000.0, 1e-9);
            EXPECT_NEAR(d.rec.Longitude, c.p.s32Lon / 600000.0, 1e-9);
        }
        const S32 nTurn = std::stoi(s_Json(sRow, "turn"));
        // gpsd's unscaled turn is signed. 0 to 126 scale by 708 / 127, so 20 gives 111.496; 127
        // stands for a fast right turn and becomes 5; negative values, -128 for "no information"
        // among them, give 0 and not right.
        const double dTurn = nTurn >= 0 && nTurn <= 126 ? nTurn * 708.0 / 127.0 : nTurn == 127 ? 5.0 : 0.0;
        EXPECT_NEAR(d.rec.Rot.Value, dTurn, 1e-9);
        EXPECT_EQ(d.rec.Rot.Right, nTurn >= 0 && nTurn <= 127 ? TRUE : FALSE);
    }
    // A southern latitude of 33.5 degrees decodes to -33.5.
    const Decoded d = s_Decode(mgr, s_Body(s_ClassA(aCases[3].p).first, s_ClassA(aCases[3].p).second));
    EXPECT_NEAR(d.rec.Latitude, -33.5, 1e-12);
    EXPECT_NEAR(d.rec.Longitude, -180.0, 1e-12);
}

TEST_F(AisTest, ComposedStaticAndAircraftReportsMatchGpsdecode)
{
    AISManager mgr;
    // Type 9: speed in whole knots, altitude 4095 not available.
    for (U32 u32Alt : {150u, 4095u}) {
        const auto [sPayload, uFill] = s_Aircraft(111222333, u32Alt, 150, 1000000, 2000000);
        const std::string sBody = s_Body(sPayload, uFill);
        const std::string sRow = s_Gpsdecode(s_Checksummed(sBody));
        const Decoded d = s_Decode(mgr, sBody);
        ASSERT_TRUE(d.bMessage);
        EXPECT_EQ(s_Json(sRow, "speed"), "150");
        // The raw 150 stays 150 knots. Treated like a ship's speed in tenths it would come out as
        // 15.
        EXPECT_EQ(d.rec.Sog, 150.0);
        EXPECT_EQ(s_Json(sRow, "alt"), std::to_string(u32Alt));
        EXPECT_EQ(s_bFlag(d.rec, ALTITUDE_FLAG_INDEX), u32Alt != 4095);
        EXPECT_FALSE(s_bFlag(d.rec, UTCSEC_FLAG_INDEX));
    }
    // Type 5: ETA, ship type and empty name.
    struct Eta {
        const char *pcName;
        std::string sName;
        U32 u32Type, u32Eta;
        bool bEta;
        ULONG ulDate, ulTime;
    };
    const Eta aEta[] = {
        {"month 12 day 31 at midnight", "ALBATROS", 30, (12u << 16) | (31u << 11), true, 311200, 0},
        {"month 0 hour 24", "", 0, (0u << 16) | (5u << 11) | (24u << 6) | 0u, false, 0, 0},
        {"type 100", "NAME WITH BLANKS  ", 100, (3u << 16) | (4u << 11) | (5u << 6) | 6u, true, 40300, 50600},
    };
    // The arrival time packs month, day, hour and minute into 4, 5, 5 and 6 bits. The last case,
    // month 3, day 4, 05:06, must become date 40300 and time 50600; the case with month 0 and hour
    // 24 has no valid half and leaves both at 0.
    for (const Eta &c : aEta) {
        SCOPED_TRACE(c.pcName);
        const auto [sPayload, uFill] = s_Static5(366123000, c.sName, c.u32Type, c.u32Eta);
        // Two fragments, as the receivers send a type 5.
        const std::string s1 = "AIVDM,2,1,7,B," + sPayload.substr(0, 60) + ",0";
        const std::string s2 = "AIVDM,2,2,7,B," + sPayload.substr(60) + "," + std::to_string(uFill);
        const std::string sRow = s_Gpsdecode(s_Checksummed(s1) + "\n" + s_Checksummed(s2));
        // The first fragment must be held back without a message, and the manager has to be the
        // same for the second one.
        EXPECT_EQ(s_Decode(mgr, s1).bMessage, false);
        const Decoded d = s_Decode(mgr, s2);
        ASSERT_TRUE(d.bMessage);
        // The name is compared with the composed text, because the decoder keeps trailing blanks
        // that the reference row need not show. gpsd's answer just decides whether a name is
        // expected at all.
        EXPECT_EQ(s_Text(d.rec.Name), s_Json(sRow, "shipname").empty() ? "" : c.sName);
        EXPECT_EQ(s_bFlag(d.rec, NAME_FLAG_INDEX), !c.sName.empty());
        EXPECT_EQ(std::to_string(c.u32Type), s_Json(sRow, "shiptype"));
        EXPECT_EQ(s_bFlag(d.rec, SHIPTYPE_FLAG_INDEX), c.u32Type >= 1 && c.u32Type <= 99);
        EXPECT_EQ(s_bFlag(d.rec, ETA_FLAG_INDEX), c.bEta);
        EXPECT_EQ(d.rec.Eta.Date, c.ulDate);
        EXPECT_EQ(d.rec.Eta.Time, c.ulTime);
        EXPECT_EQ(s_Text(d.rec.Destination), s_Json(sRow, "destination"));
        EXPECT_NEAR(d.rec.Draught, 5.5, 1e-12);
        EXPECT_EQ(d.rec.ShipDimension.DimBow_A, 10u);
        EXPECT_EQ(d.rec.ShipDimension.DimStarboard_D, 4u);
    }
    // Type 24: part B fills call sign, type and dimension; parts 2 and 3
    // nothing.
    for (U32 u32Part : {1u, 2u, 3u}) {
        SCOPED_TRACE(u32Part);
        const auto [sPayload, uFill] = s_Static24(503000111, u32Part);
        const std::string sBody = s_Body(sPayload, uFill);
        const Decoded d = s_Decode(mgr, sBody);
        // Parts 2 and 3 still yield a message object; the difference lies in the fields that it
        // fills.
        ASSERT_TRUE(d.bMessage);
        const bool bB = u32Part == 1;
        EXPECT_EQ(s_bFlag(d.rec, CALLSIGN_FLAG_INDEX), bB);
        EXPECT_EQ(s_bFlag(d.rec, SHIPTYPE_FLAG_INDEX), bB);
        EXPECT_EQ(s_bFlag(d.rec, SHIPDIM_FLAG_INDEX), bB);
        if (bB) {
            // gpsd shows a type 24 once both parts have come.
            const auto [sA, uA] = s_Static24(503000111, 0);
            const std::string sRow = s_Gpsdecode(s_Checksummed(s_Body(sA, uA)) + "\n" + s_Checksummed(sBody));
            EXPECT_EQ(s_Json(sRow, "shipname"), "SEA BIRD");
            EXPECT_EQ(s_Text(d.rec.CallSign), s_Json(sRow, "callsign"));
            EXPECT_EQ(std::to_string(d.rec.ShipType), s_Json(sRow, "shiptype"));
            EXPECT_EQ(std::to_string(d.rec.ShipDimension.DimStern_B), s_Json(sRow, "to_stern"));
        }
    }
}

// ---- fields, checks and short payloads ---------------------------------------

TEST_F(AisTest, SentenceFieldsAreCheckedAndBadOnesLeaveTheTableAlone)
{
    const std::string sPay = "15RTgt0PAso;90TKcjM8h6g208CQ";
    struct Case {
        const char *pcBody;
        U32 u32Status;
        unsigned uTargets;
    };
    const std::string aBodies[] = {
        "AIVDM,1,1,,A," + sPay + ",0",  "AIVDM,1,1,,B," + sPay + ",0", "AIVDM,1,1,,1," + sPay + ",0",
        "AIVDM,1,1,,2," + sPay + ",0",  "AIVDM,1,1,,," + sPay + ",0",  "AIVDM,1,1,,C," + sPay + ",0",
        "AIVDM,1,1,,A," + sPay + ",6",  "AIVDM,1,1,,A," + sPay + ",",  "AIVDM,1,1,10,A," + sPay + ",0",
        "AIVDM,0,1,,A," + sPay + ",0",  "AIVDM,1,x,,A," + sPay + ",0", "AIVDM,1,1,,A," + sPay + ",0*4A",
        "AIVDM,1,1,,A,403OviQuMGCqWrRO9>E6fE700@GO,0", "AIVDM,1,1,,A,E>jHC=c6:W2h22R`@1:WdP00000Opa@H?KTcP10888e?N0,4",
        "AIVDM,1,1,,A,KC5E2b@U19PFdLbMuc5=ROv62<7m,0", "AIVDM,1,1,,A,,0", "",
    };
    // The three arrays run in parallel: body i has status i and target count i. The static_assert
    // below catches an entry added to one and forgotten in another.
    const U32 aStatus[] = {AIS_SUCCESS, AIS_SUCCESS, AIS_SUCCESS, AIS_SUCCESS, AIS_SUCCESS, AIS_ERR_FIELD,
                           AIS_ERR_FIELD, AIS_ERR_FIELD, AIS_ERR_FIELD, AIS_ERR_FIELD, AIS_ERR_FIELD, AIS_SUCCESS,
                           AIS_SUCCESS, AIS_SUCCESS, AIS_SUCCESS, AIS_SUCCESS, AIS_ERR_FIELD};
    // Success with 0 targets is a result of its own: the payloads beginning with '4', 'E' and 'K'
    // are of types that are not decoded, and the empty payload has nothing to read. None of them
    // is an error in the sentence fields.
    const unsigned aTargets[] = {1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};
    static_assert(std::size(aBodies) == std::size(aStatus) && std::size(aStatus) == std::size(aTargets));
    for (std::size_t i = 0; i < std::size(aBodies); ++i) {
        SCOPED_TRACE(aBodies[i]);
        // Starts each body with an empty table, so a count of 1 can come from this body alone.
        SetUp();
        EXPECT_EQ(Feed(aBodies[i]), aStatus[i]);
        EXPECT_EQ(m_Pool.NumOfTargets, aTargets[i]);
    }
}

TEST_F(AisTest, ShortPayloadReadsZeroBeyondItsEnd)
{
    // A type 5 cut after the MMSI: every field past the end reads 0.
    AISManager mgr;
    const std::string sFull = s_Static5(366123000, "LONG NAME", 30, 0).first;
    // The cuts fall at telling places. One character holds just the type, so the MMSI reads 0; 7
    // characters, 42 bits, take in the whole MMSI; 12 characters end at bit 72, before the name at
    // bit 112; 40 characters end exactly behind the ship type.
    for (std::size_t uChars : {1u, 7u, 12u, 40u}) {
        SCOPED_TRACE(uChars);
        const Decoded d = s_Decode(mgr, s_Body(sFull.substr(0, uChars), 0));
        ASSERT_TRUE(d.bMessage);
        if (uChars <= 12) {
            EXPECT_FALSE(s_bFlag(d.rec, NAME_FLAG_INDEX));
            EXPECT_FALSE(s_bFlag(d.rec, DEST_FLAG_INDEX));
            EXPECT_FALSE(s_bFlag(d.rec, SHIPTYPE_FLAG_INDEX));
        }
        if (uChars == 1) {
            EXPECT_EQ(d.rec.MMSI, 0u);
        }
    }
    // The reader itself, at and past the end.
    EXPECT_EQ(AISReader::ReadBits("w", 1, 0, 6), 63u);
    // 'w' is six one bits. Starting at bit 3 leaves three of them, and the three bits past the end
    // count as 0, which gives 111000 or 56. The missing bits are added at the low end; the value
    // is not shortened to 7.
    EXPECT_EQ(AISReader::ReadBits("w", 1, 3, 6), 7u << 3);
    EXPECT_EQ(AISReader::ReadBits("w", 1, 6, 32), 0u);
}

TEST_F(AisTest, SentenceCheckRepairsQuestionMarks)
{
    struct Case {
        std::string s;
        U32 u32Status;
        enCode_ais eCode;
    };
    const std::string sGood = s_Checksummed("AIVDM,1,1,,A,15RTgt0PAso;90TKcjM8h6g208CQ,0") + "\r\n";
    std::string sQuestion = s_Checksummed("AIVDM,1,1,,A,15RTgt0PAso;90TKcjM8h6g208C<,0") + "\r\n";
    // The checksum was worked out with '<' in place, and then the character is swapped for '?'.
    // The sum is therefore wrong as received, and the sentence can pass only if the check
    // considers that a '?' stands for another character.
    sQuestion[sQuestion.find('<')] = '?';
    std::string sBad = sGood;
    // Changes the first checksum digit to one that is certain to differ, whatever the right digit
    // is.
    sBad[sBad.find('*') + 1] = sBad[sBad.find('*') + 1] == '0' ? '1' : '0';
    const Case aCases[] = {
        {sGood, AIS_SUCCESS, AIS_CODE_VDM},
        {sQuestion, AIS_SUCCESS, AIS_CODE_VDM},
        {sBad, AIS_ERR_CHECKSUM, AIS_CODE_NONE},
        {"!AIVDM,1,1,,A,15RTgt0PAso;90TKcjM8h6g208CQ,0\r\n", AIS_SUCCESS, AIS_CODE_VDM}, // no checksum
        {"!AIVDO,1,1,,A,1,0*XY\r\n", AIS_ERR_CHECKSUM, AIS_CODE_NONE},
        {"!AIXYZ,1,1,,A,1,0\r\n", AIS_ERR_FORM, AIS_CODE_NONE},
        {"$GPGGA,1\r\n", AIS_ERR_FORM, AIS_CODE_NONE},
        {"!AIVDM,1,1,,A,1,0*", AIS_ERR_FORM, AIS_CODE_NONE},
        {"!AIVDM" + std::string(90, ','), AIS_ERR_FORM, AIS_CODE_NONE},
    };
    // The cases separate three outcomes. No checksum at all passes; one that does not match or is
    // not hexadecimal is a checksum error; an unknown sentence name, a '*' with nothing behind it,
    // or more than 82 characters is an error of form.
    for (const Case &c : aCases) {
        SCOPED_TRACE(c.s);
        // The check gets a writable copy, so the text of the table entry stays intact for the
        // trace.
        std::string s = c.s;
        enCode_ais e = AIS_CODE_NONE;
        EXPECT_EQ(ais_MsgCheck(s.data(), &e), c.u32Status);
        EXPECT_EQ(e, c.eCode);
    }
    EXPECT_EQ(ais_MsgCheck(nullptr, nullptr), AIS_ERR_NULL);
}

// ---- the table -------------------------------------------------------------

aisTargetINFO s_Target(ULONG ulMmsi)
{
    // A record with an MMSI and nothing else: the flags for position, name and the rest stay off,
    // which is enough for tests of order and removal.
    aisTargetINFO t = {};
    t.validTarget = TRUE;
    t.MMSI = ulMmsi;
    t.validityFlag[MMSI_FLAG_INDEX] = TRUE;
    return t;
}

TEST_F(AisTest, TableKeepsMmsiOrderMergesAndRemoves)
{
    // The MMSIs arrive out of order, and the time of each equals its number, so the loop below can
    // tell whether the time moved together with its entry. 4000000000 does not fit a signed 32-bit
    // number and would sort first if compared as one.
    for (ULONG ul : {300ul, 4000000000ul, 100ul, 200ul}) {
        aisTargetINFO t = s_Target(ul);
        EXPECT_EQ(ais_InsertTarget(&m_Pool, &t, ul, nullptr), AIS_SUCCESS);
    }
    ASSERT_EQ(m_Pool.NumOfTargets, 4u);
    const ULONG aOrder[] = {100, 200, 300, 4000000000ul};
    for (unsigned i = 0; i < 4; ++i) {
        EXPECT_EQ(m_Pool.TargetStruct[i].aisInfo.MMSI, aOrder[i]);
        EXPECT_EQ(static_cast<U32>(m_Pool.TargetStruct[i].ReceiveLastTime), static_cast<U32>(aOrder[i]));
    }
    // The alarm is set on 200 while it stands at index 1. After the removal of 100 it must be
    // found at index 0, so the alarm state moves with the target and does not stay with the slot.
    m_Pool.TargetStruct[1].bAisAlarmActive = TRUE;
    ais_RemoveTarget(&m_Pool, 0);
    ASSERT_EQ(m_Pool.NumOfTargets, 3u);
    EXPECT_EQ(m_Pool.TargetStruct[0].aisInfo.MMSI, 200u);
    EXPECT_EQ(m_Pool.TargetStruct[0].ReceiveLastTime, 200);
    EXPECT_EQ(m_Pool.TargetStruct[0].bAisAlarmActive, TRUE);
    // The slot freed at the end must be marked invalid, since code that walks the array may stop
    // at the first invalid entry and not at the count.
    EXPECT_EQ(m_Pool.TargetStruct[3].aisInfo.validTarget, FALSE);
    ais_RemoveTarget(&m_Pool, 7); // nothing there
    EXPECT_EQ(m_Pool.NumOfTargets, 3u);

    // Merge: speed 1023 marks the speed invalid and keeps the old value; a
    // type 5 afterwards adds the name and leaves the position alone.
    SetUp();
    PosReport p = {1, 244000001, 0, 0, 55, 1, 600000, 30000000, 900, 90, 5};
    ASSERT_EQ(Feed(s_Body(s_ClassA(p).first, s_ClassA(p).second), 1000), AIS_SUCCESS);
    // The second report differs in two fields: the speed becomes "not available" and the latitude
    // goes from 50 to 51 degrees.
    p.u32Sog = 1023;
    p.s32Lat = 30600000;
    ASSERT_EQ(Feed(s_Body(s_ClassA(p).first, s_ClassA(p).second), 1010), AIS_SUCCESS);
    const auto [s5, u5] = s_Static5(244000001, "MERGED", 30, 0);
    ASSERT_EQ(Feed("AIVDM,2,1,1,A," + s5.substr(0, 60) + ",0", 1020), AIS_SUCCESS);
    ASSERT_EQ(Feed("AIVDM,2,2,1,A," + s5.substr(60) + "," + std::to_string(u5), 1020), AIS_SUCCESS);
    ASSERT_EQ(m_Pool.NumOfTargets, 1u);
    const ais_DeviceInfo &e = m_Pool.TargetStruct[0];
    // Flag and value part ways here: the flag says that the speed is no longer known, while the
    // old 5.5 knots remain in the record. Readers must therefore test the flag before they use the
    // value.
    EXPECT_FALSE(s_bFlag(e.aisInfo, SOG_FLAG_INDEX));
    EXPECT_NEAR(e.aisInfo.Sog, 5.5, 1e-12);
    EXPECT_NEAR(e.aisInfo.Latitude, 51.0, 1e-12);
    EXPECT_TRUE(s_bFlag(e.aisInfo, SHIPPOS_FLAG_INDEX));
    EXPECT_EQ(s_Text(e.aisInfo.Name), "MERGED");
    EXPECT_EQ(e.aisInfo.LastMsg, 5);
    EXPECT_EQ(e.ReceiveLastTime, 1020);
}

// Type 24 parts 2 and 3 are reserved and carry no field: they never bring
// a vessel into the table, and a known one keeps its name and position.
TEST_F(AisTest, ReservedStaticPartsAddNoTarget)
{
    for (U32 u32Part : {2u, 3u}) {
        SCOPED_TRACE(u32Part);
        SetUp();
        const auto [sPayload, uFill] = s_Static24(503000111, u32Part);
        EXPECT_EQ(Feed(s_Body(sPayload, uFill), 100), AIS_ERR_FORM);
        EXPECT_EQ(m_Pool.NumOfTargets, 0u);
        const auto [sA, uA] = s_Static24(503000111, 0);
        ASSERT_EQ(Feed(s_Body(sA, uA), 110), AIS_SUCCESS);
        // For a vessel already in the table the same sentence is a success. It changes no field,
        // but it does count as having been heard, so the time moves from 110 to 120 and postpones
        // the expiry.
        ASSERT_EQ(Feed(s_Body(sPayload, uFill), 120), AIS_SUCCESS);
        ASSERT_EQ(m_Pool.NumOfTargets, 1u);
        EXPECT_EQ(s_Text(m_Pool.TargetStruct[0].aisInfo.Name), "SEA BIRD");
        EXPECT_EQ(m_Pool.TargetStruct[0].ReceiveLastTime, 120);
    }
    // Part B of a vessel not yet named is a real report: it is kept.
    SetUp();
    const auto [sB, uB] = s_Static24(503000112, 1);
    EXPECT_EQ(Feed(s_Body(sB, uB)), AIS_SUCCESS);
    EXPECT_EQ(m_Pool.NumOfTargets, 1u);
}

// A payload character outside the six-bit armouring is a damaged sentence:
// neither decoded nor assembled.
TEST_F(AisTest, CharactersOutsideTheArmouringAreRefused)
{
    const std::string sPay = "15RTgt0PAso;90TKcjM8h6g208CQ";
    // Several of these lie right at the borders of the two allowed ranges, '0' to 'W' and '`' to
    // 'w': 'X' follows 'W', '_' precedes '`' and 'x' follows 'w'. '\x80' is negative where char is
    // signed, which an unsuitable comparison would let through.
    for (char c : {'X', '_', '\\', 'x', '~', ' ', '!', '\x80'}) {
        SCOPED_TRACE(static_cast<int>(static_cast<U8>(c)));
        SetUp();
        std::string sBad = sPay;
        sBad[5] = c;
        EXPECT_EQ(Feed("AIVDM,1,1,,A," + sBad + ",0"), AIS_ERR_FIELD);
        EXPECT_EQ(m_Pool.NumOfTargets, 0u);
        // In a later fragment the whole message goes.
        const auto [s5, u5] = s_Static5(244000001, "DAMAGED", 30, 0);
        // The first fragment is intact and accepted; the damage comes in the second. Nothing of
        // the first half may reach the table.
        ASSERT_EQ(Feed("AIVDM,2,1,1,A," + s5.substr(0, 60) + ",0"), AIS_SUCCESS);
        std::string sTail = s5.substr(60);
        sTail[1] = c;
        EXPECT_EQ(Feed("AIVDM,2,2,1,A," + sTail + "," + std::to_string(u5)), AIS_ERR_FIELD);
        EXPECT_EQ(m_Pool.NumOfTargets, 0u);
    }
    // The first and last characters of both ranges are armouring.
    std::string sEdges = sPay;
    // The four border characters replace payload characters 8 to 11, which are bits 48 to 71. Type
    // and MMSI end at bit 38, so the sentence still names the same vessel and must add it.
    sEdges.replace(8, 4, "0W`w");
    EXPECT_EQ(Feed("AIVDM,1,1,,A," + sEdges + ",0"), AIS_SUCCESS);
    EXPECT_EQ(m_Pool.NumOfTargets, 1u);
}

TEST_F(AisTest, FullTableEvictsTheTargetHeardLongestAgo)
{
    for (ULONG i = 0; i < AIS_MAX_TARGETS; ++i) {
        aisTargetINFO t = s_Target(1000 + i);
        // Target 1077 was heard longest ago.
        AIS_EVICTION evicted = {TRUE, 1, 1};
        ASSERT_EQ(ais_InsertTarget(&m_Pool, &t, i == 77 ? 5 : 100 + i, &evicted), AIS_SUCCESS);
        // The record was preset to TRUE, so FALSE here shows that an insertion without an eviction
        // resets it and does not just leave it alone.
        ASSERT_EQ(evicted.bEvicted, FALSE);
    }
    // MMSI 5 sorts before all the others, so making room and inserting happen at different ends of
    // the moved range: entry 77 goes out and everything before it shifts up by one.
    aisTargetINFO t = s_Target(5);
    AIS_EVICTION evicted = {};
    ASSERT_EQ(ais_InsertTarget(&m_Pool, &t, 400, &evicted), AIS_SUCCESS);
    EXPECT_EQ(m_Pool.NumOfTargets, AIS_MAX_TARGETS);
    ASSERT_EQ(evicted.bEvicted, TRUE);
    // The reported index is the place that the target had before it was removed, which lets a
    // caller correct indexes it has kept.
    EXPECT_EQ(std::make_pair(evicted.ulMmsi, evicted.uIndex), std::make_pair(ULONG{1077}, 77u));
    EXPECT_EQ(m_Pool.TargetStruct[0].aisInfo.MMSI, 5u);
    for (unsigned i = 1; i < AIS_MAX_TARGETS; ++i) {
        EXPECT_LT(m_Pool.TargetStruct[i - 1].aisInfo.MMSI, m_Pool.TargetStruct[i].aisInfo.MMSI);
        EXPECT_NE(m_Pool.TargetStruct[i].aisInfo.MMSI, 1077u);
    }
    // A decoded report of a new vessel into the full table: the removal
    // hook hears of the target that made room (1000, heard at 100).
    static std::vector<std::pair<ULONG, unsigned>> s_vRemoved;
    s_vRemoved.clear();
    // The hook is a plain function pointer, so the lambda cannot capture anything; that is why the
    // vector is static and has to be emptied first.
    ais_vSetRemoveHook([](ULONG ul, unsigned u) { s_vRemoved.emplace_back(ul, u); });
    const PosReport p = {1, 244000001, 0, 0, 55, 1, 600000, 30000000, 900, 90, 5};
    const U32 u32Fed = Feed(s_Body(s_ClassA(p).first, s_ClassA(p).second), 500);
    // The hook is taken off before the assertion, as a failing ASSERT leaves the test and would
    // keep the hook installed for later ones.
    ais_vSetRemoveHook(nullptr);
    ASSERT_EQ(u32Fed, AIS_SUCCESS);
    // MMSI 5 stands at index 0 and was heard at 400, so 1000, heard at 100, is the oldest and sits
    // at index 1.
    const std::vector<std::pair<ULONG, unsigned>> vExpected = {{1000, 1}};
    EXPECT_EQ(s_vRemoved, vExpected);
    EXPECT_NE(Find(244000001), nullptr);
}

// ---- the unit's table: expiry, CPA, TCPA and the alarm ---------------------

// The own boat and the limits in the database; a key given as NaN is removed.
struct Own {
    double dLat, dLon, dKnots, dCourse;
};

// Writes the own boat as the navigation code reads it: the position in the projected metres of
// nv_DegrToMeter, with y as latitude and x as longitude. The update calls are expected to return
// FALSE, and that is their good result.
void s_vSetOwn(const Own &o)
{
    POINT pt = {};
    const POSITION pos = {o.dLat, o.dLon};
    ASSERT_EQ(nv_DegrToMeter(&pos, &pt), NV_SUCCESS);
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingS32(FCID("ILAT"), pt.y, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingS32(FCID("ILON"), pt.x, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
    // dConvertFromInternal gives the knots in one internal speed unit, so dividing by it turns
    // knots into internal units.
    const float fSog = static_cast<float>(o.dKnots / dConvertFromInternal(1.0, D_SPEED, U_KNOTS));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingFloat(FCID("ISOG"), fSog, P_NORMAL, D_SPEED, nullptr, DB_TIMEOUT_NEVER));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingFloat(FCID("IHDG"), static_cast<float>(o.dCourse), P_NORMAL, D_UNKNOWN, nullptr,
                                                   DB_TIMEOUT_NEVER));
    // Removes a value that another test may have left, so that the course written to IHDG is the
    // one in use.
    H_DATABASE_vDeleteEntry(FCID("IHDC"));
}

// The distance limit is in nautical miles and the time limit in minutes. Until both are written
// there are no limits, as SetUp deletes the two entries.
void s_vSetLimits(float fScpa, U32 u32Stcp)
{
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingFloat(FCID("SCPA"), fScpa, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("STCP"), u32Stcp, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
}

// Feeds a class A report into the unit's table at GPS time u32Time.
void s_vFeedUnit(U32 u32Mmsi, double dLat, double dLon, double dKnots, double dCourse, U32 u32Time)
{
    // Rounds to the units of the message instead of truncating: 40.1 x 600000 may come out a
    // little below 24060000 as a double, and a plain cast would then lose a unit. Speeds and
    // courses finer than a tenth do not survive.
    const PosReport p = {1, u32Mmsi, 0, 0, static_cast<U32>(std::lround(dKnots * 10)), 1,
                         static_cast<S32>(std::lround(dLon * 600000)), static_cast<S32>(std::lround(dLat * 600000)),
                         static_cast<U32>(std::lround(dCourse * 10)), 0, 0};
    const auto [sPayload, uFill] = s_ClassA(p);
    std::string s = s_Body(sPayload, uFill);
    ASSERT_EQ(T_NMEA_u32DecodeAis(s.data(), u32Time), AIS_SUCCESS);
}

// A target heard only in its static report (two sentences), no position.
void s_vHearStaticOnly(U32 u32Mmsi, const char *pcName)
{
    // The ASSERTs leave just this helper when they fail, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    const auto [sPayload, uFill] = s_Static5(u32Mmsi, pcName, 30, 0);
    std::string s1 = "AIVDM,2,1,7,B," + sPayload.substr(0, 60) + ",0";
    std::string s2 = "AIVDM,2,2,7,B," + sPayload.substr(60) + "," + std::to_string(uFill);
    ASSERT_EQ(T_NMEA_u32DecodeAis(s1.data(), 0), AIS_SUCCESS);
    ASSERT_EQ(T_NMEA_u32DecodeAis(s2.data(), 0), AIS_SUCCESS);
}

// The navigation task's ageing walk over the table (a removal leaves the
// next target at the same index), then the MMSIs of the targets left.
std::vector<ULONG> s_vAgedTargets()
{
    ais_DeviceInfo *p = nullptr;
    // The index moves on only when the target stays. With 100, 200 and 300 of which the outer two
    // are due, 100 goes, 200 slides to index 0 and is kept, and 300 is then found at index 1 and
    // removed. Counting up every time would skip 200.
    for (S32 i = 0; T_NAV_bScanAisPoints(i, &p);) {
        if (!T_NAV_bAisCheckTimeout(p, i)) {
            ++i;
        }
    }
    std::vector<ULONG> vLeft;
    for (S32 i = 0; T_NAV_bScanAisPoints(i, &p); ++i) {
        vLeft.push_back(p->aisInfo.MMSI);
    }
    return vLeft;
}

// Gives nullptr for an unknown MMSI: the index is then negative and the scan is not tried. The
// pointer goes into the shared table, so callers mostly hold RES_AIS_DATA while they use it.
ais_DeviceInfo *s_pUnitEntry(ULONG ulMmsi)
{
    ais_DeviceInfo *p = nullptr;
    const S32 n = T_NAV_s32GetAisIndex(ulMmsi);
    return n >= 0 && T_NAV_bScanAisPoints(n, &p) ? p : nullptr;
}

// CPA (NM) and TCPA (minutes) on a flat earth: north and east in nautical
// miles from the own boat, velocities in knots.
std::pair<double, double> s_FlatCpa(const Own &o, double dLat, double dLon, double dKnots, double dCourse)
{
    const double dRad = M_PI / 180.0;
    // A minute of latitude is one nautical mile; a minute of longitude shrinks with the cosine of
    // the latitude. At 40 degrees, 0.15 degrees east is 9 x 0.766 = 6.89 miles.
    const double y = (dLat - o.dLat) * 60.0;
    const double x = (dLon - o.dLon) * 60.0 * std::cos(o.dLat * dRad);
    // Velocity of the target relative to the own boat. Courses count clockwise from north, so the
    // sine gives the east part and the cosine the north part.
    const double vx = dKnots * std::sin(dCourse * dRad) - o.dKnots * std::sin(o.dCourse * dRad);
    const double vy = dKnots * std::cos(dCourse * dRad) - o.dKnots * std::cos(o.dCourse * dRad);
    const double w = vx * vx + vy * vy;
    // The time at which the relative path comes closest, in hours. For the crossing boat at x
    // 6.89, y 6 with relative velocity -10, -10 it is 128.9 / 200 = 0.645 hours, or 38.7 minutes,
    // at a distance of 0.63 miles. Equal velocities would divide by zero, hence the guard.
    const double t = w > 1e-9 ? -(x * vx + y * vy) / w : 0.0;
    // A closest point in the past, or an own boat at 0.25 knots or less, gives the present
    // distance and time 0, the same rule that the unit is held to.
    if (t <= 0.0 || o.dKnots <= 0.25) {
        return {std::hypot(x, y), 0.0};
    }
    return {std::hypot(x + vx * t, y + vy * t), t * 60.0};
}

class AisUnitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The unit's table and the database outlive a test, so targets, limits and GPS time are
        // cleared here. The own position, speed and heading are not: a test that depends on them
        // writes them with s_vSetOwn.
        T_NMEA_vResetAisTable();
        H_DATABASE_vDeleteEntry(FCID("SCPA"));
        H_DATABASE_vDeleteEntry(FCID("STCP"));
        H_DATABASE_vDeleteEntry(FCID("IDTM"));
    }
};

TEST_F(AisUnitTest, CollisionValuesMatchFlatEarthRelativeMotion)
{
    const Own own = {40.0, -70.0, 10.0, 0.0};
    struct Case {
        const char *pcName;
        double dLat, dLon, dKnots, dCourse;
    };
    const Case aCases[] = {
        {"crossing from the east", 40.1, -69.85, 10.0, 270.0},
        {"head-on", 40.2, -70.001, 12.0, 180.0},
        {"overtaking a slow boat ahead", 40.05, -70.01, 3.0, 0.0},
        {"receding astern", 39.9, -70.0, 15.0, 180.0},
        {"slow boat abeam", 40.02, -69.9, 0.1, 90.0},
    };
    s_vSetOwn(own);
    // The lock spans feeding, calculating and reading, because the entries are read through
    // pointers into the table.
    L_MUTEX_LockWait(RES_AIS_DATA);
    for (std::size_t i = 0; i < std::size(aCases); ++i) {
        const Case &c = aCases[i];
        s_vFeedUnit(static_cast<U32>(200000000 + i), c.dLat, c.dLon, c.dKnots, c.dCourse, 0);
    }
    T_NAV_vAisCalculateCollisionValue();
    for (std::size_t i = 0; i < std::size(aCases); ++i) {
        const Case &c = aCases[i];
        SCOPED_TRACE(c.pcName);
        const ais_DeviceInfo *p = s_pUnitEntry(static_cast<ULONG>(200000000 + i));
        ASSERT_NE(p, nullptr);
        const auto [dCpa, dTcpa] = s_FlatCpa(own, c.dLat, c.dLon, c.dKnots, c.dCourse);
        // The tolerances leave room for the difference between the flat-earth sum and the unit's
        // own distance calculation over these few miles.
        EXPECT_NEAR(p->aisInfo.CPA, dCpa, 0.02);
        EXPECT_NEAR(p->aisInfo.TCPA, dTcpa, 0.2);
    }
    // The own boat at 0.25 knots or less: TCPA 0 and the present distance.
    s_vSetOwn({40.0, -70.0, 0.2, 0.0});
    T_NAV_vAisCalculateCollisionValue();
    const ais_DeviceInfo *p = s_pUnitEntry(200000000);
    // The own boat's speed of 0.2 knots is under the threshold, so the crossing boat that had 38.7
    // minutes now shows 0, and its CPA becomes the present 9.1 miles.
    EXPECT_EQ(p->aisInfo.TCPA, 0.0);
    EXPECT_NEAR(p->aisInfo.CPA, s_FlatCpa({40.0, -70.0, 0.0, 0.0}, 40.1, -69.85, 0.0, 0.0).first, 0.02);
    // Beyond the library's 80 degrees there is no distance: no CPA.
    s_vFeedUnit(300000000, 85.0, 10.0, 5.0, 0.0, 0);
    T_NAV_vAisCalculateCollisionValue();
    EXPECT_EQ(s_pUnitEntry(300000000)->aisInfo.CPA, AIS_NO_CPA);
    L_MUTEX_Unlock(RES_AIS_DATA);
}

TEST_F(AisUnitTest, ReaderRecomputesAfterAisSentencesAndOnceASecondOtherwise)
{
    // Through the reader: an AIS sentence recomputes at once; other sentences
    // pick up the own boat's movement, but not more often than once a second.
    NMEA_PORT_INFO *pPort = T_NMEA_pInitPortInfo(ID_NETWORK_GPS);
    ASSERT_NE(pPort, nullptr);
    T_NMEA_vSetSystemState(STATE_NORMAL_RUN);
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingBoolean(FCID("SAIS"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
    // Takes the sentence by value, so the parser gets a fresh writable buffer with each call and
    // the originals can be sent again.
    auto parse = [pPort](std::string s) { T_NMEA_vParseSentence(s.data(), pPort); };
    // Reads the value under the lock and lets go of it at once, so the lock is not held while the
    // parser runs. A missing target gives -1, which no expected distance comes near.
    auto cpa = [] {
        L_MUTEX_LockWait(RES_AIS_DATA);
        const ais_DeviceInfo *p = s_pUnitEntry(366000002);
        const double d = p != nullptr ? p->aisInfo.CPA : -1.0;
        L_MUTEX_Unlock(RES_AIS_DATA);
        return d;
    };
    const PosReport report = {1, 366000002, 0, 0, 100, 1, static_cast<S32>(std::lround(-69.85 * 600000)),
                              static_cast<S32>(std::lround(40.1 * 600000)),
                              2700, 0, 0};
    const auto [sPayload, uFill] = s_ClassA(report);
    const Own north = {40.0, -70.0, 10.0, 0.0};
    const Own east = {40.0, -70.0, 10.0, 90.0};

    s_vSetOwn(north);
    // Taken before the first sentence, so the time measured from here is never shorter than the
    // time since the recalculation. The last check of at least 1000 ms relies on that.
    const U32 u32Before = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
    parse(s_Body(sPayload, uFill));
    const double dNorth = s_FlatCpa(north, 40.1, -69.85, 10.0, 270.0).first;
    const double dEast = s_FlatCpa(east, 40.1, -69.85, 10.0, 270.0).first;
    // The test can tell old values from new ones only if the turn changes the CPA clearly. It goes
    // from about 0.63 miles on the northern course to about 6.0 on the eastern one.
    ASSERT_GT(std::fabs(dNorth - dEast), 0.1);
    EXPECT_NEAR(cpa(), dNorth, 0.02);

    // The boat turns east; a sentence within the second leaves the values.
    s_vSetOwn(east);
    parse("GPTXT,01,01,02,ANTENNA OK");
    // On a slow machine the second may already be over, and a new value would then be right, so
    // the check is made only if less than 1000 ms have passed.
    if (H_TICK_u32ReadFreeRunningTimerInMilliSeconds() - u32Before < 1000) {
        EXPECT_NEAR(cpa(), dNorth, 0.02);
    }
    // Sentences keep coming: within a little more than a second they follow.
    U32 u32Now = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
    // Polls with a sentence about every 20 ms and gives up after 20 seconds, so a recalculation
    // that never comes fails the test instead of hanging it. The unsigned difference stays right
    // when the timer wraps.
    while (std::fabs(cpa() - dEast) > 0.02 && u32Now - u32Before < 20000) {
        usleep(20000);
        parse("GPTXT,01,01,02,ANTENNA OK");
        u32Now = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
    }
    EXPECT_NEAR(cpa(), dEast, 0.02);
    // The new value must not have come early: the interval counts from the recalculation caused by
    // the AIS sentence.
    EXPECT_GE(u32Now - u32Before, 1000u);

    // Back north: the next AIS sentence recomputes at once.
    s_vSetOwn(north);
    parse(s_Body(sPayload, uFill));
    EXPECT_NEAR(cpa(), dNorth, 0.02);
}

TEST_F(AisUnitTest, AlarmTestUsesDistanceAndTimeLimits)
{
    const Own own = {40.0, -70.0, 10.0, 0.0};
    struct Case {
        const char *pcName;
        double dLat, dLon, dKnots, dCourse;
        float fScpa;
        U32 u32Stcp;
        bool bLimits, bAlarm;
    };
    const Case aCases[] = {
        {"no limits saved", 40.005, -70.0, 0.0, 0.0, 1.0f, 20, false, false},
        {"present distance 0.3 within 1.0", 40.005, -70.0, 0.0, 0.0, 1.0f, 20, true, true},
        {"same position", 40.0, -70.0, 0.0, 0.0, 1.0f, 20, true, false},
        {"closest 0.5 NM in 12 minutes, limit 20", 40.0 + 2.0 / 60.0, -69.989, 0.0, 0.0, 1.0f, 20, true, true},
        {"closest 0.5 NM in 60 minutes, limit 20, far then", 40.0 + 10.0 / 60.0, -69.989, 0.0, 0.0, 1.0f, 20, true, false},
        {"closest 0.5 NM in 60 minutes, limit 59, near then", 40.0 + 10.0 / 60.0, -69.989, 0.0, 0.0, 1.0f, 59, true, true},
        {"closest beyond the distance", 40.2, -69.95, 0.0, 0.0, 1.0f, 60, true, false},
        {"receding", 39.9, -70.0, 0.0, 0.0, 1.0f, 60, true, false},
        {"beyond 80 degrees", 81.0, -70.0, 0.0, 0.0, 5000.0f, 60, true, false},
    };
    s_vSetOwn(own);
    L_MUTEX_LockWait(RES_AIS_DATA);
    // The own boat sails north at 10 knots and the targets lie still. A target 2 miles ahead is
    // abeam after 12 minutes, within the limit of 20. One 10 miles ahead takes 60: after 20
    // minutes it is still 6.7 miles off, so no alarm, but with a limit of 59 it is then about 0.53
    // miles away, inside 1.0, and the alarm is expected.
    for (const Case &c : aCases) {
        SCOPED_TRACE(c.pcName);
        T_NMEA_vResetAisTable();
        H_DATABASE_vDeleteEntry(FCID("SCPA"));
        H_DATABASE_vDeleteEntry(FCID("STCP"));
        // The first case repeats the values of the second without storing them, so the missing
        // limits are the sole reason for its silence.
        if (c.bLimits) {
            s_vSetLimits(c.fScpa, c.u32Stcp);
        }
        s_vFeedUnit(366000001, c.dLat, c.dLon, c.dKnots, c.dCourse, 0);
        T_NAV_vAisCalculateCollisionValue();
        ais_DeviceInfo *p = s_pUnitEntry(366000001);
        ASSERT_NE(p, nullptr);
        // A target at exactly the own position gives no alarm although its distance is within the
        // limit. Beyond 80 degrees even a limit of 5000 miles raises none, because no CPA exists
        // to compare.
        EXPECT_EQ(T_NAV_bAisHasAlarm(p) != FALSE, c.bAlarm) << "CPA " << p->aisInfo.CPA << " TCPA " << p->aisInfo.TCPA;
    }
    L_MUTEX_Unlock(RES_AIS_DATA);
}

TEST_F(AisUnitTest, TargetsExpireAfter960SecondsOfGpsTime)
{
    L_MUTEX_LockWait(RES_AIS_DATA);
    s_vFeedUnit(100, 40.0, -70.0, 1.0, 0.0, 1000);
    s_vFeedUnit(200, 40.0, -70.0, 1.0, 0.0, 1500);
    s_vFeedUnit(300, 40.0, -70.0, 1.0, 0.0, 1000);
    ais_DeviceInfo *p = nullptr;
    ASSERT_TRUE(T_NAV_bScanAisPoints(0, &p));
    // No GPS time yet: nothing expires.
    EXPECT_FALSE(T_NAV_bAisCheckTimeout(p, 0));
    struct Step {
        U32 u32Now;
        std::vector<ULONG> vLeft;
    };
    // A GPS time that steps back (a receiver reset, a looped log) counts as
    // no time elapsed; the targets age again once it has passed them.
    const Step aSteps[] = {{1959, {100, 200, 300}}, {1960, {200}}, {999, {200}}, {0, {200}}, {2459, {200}}, {2460, {}}};
    // The steps build on each other, as removed targets do not return. At 1959 the targets heard
    // at 1000 are 959 seconds old and stay; at 1960 they reach 960 and go. The one heard at 1500
    // survives the steps back to 999 and 0 and goes at 2460.
    for (const Step &st : aSteps) {
        SCOPED_TRACE(st.u32Now);
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("IDTM"), st.u32Now, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER));
        EXPECT_EQ(s_vAgedTargets(), st.vLeft);
        EXPECT_EQ(T_NAV_u32AisNumOfTargets(), st.vLeft.size());
    }
    // A negative index and an unknown MMSI are answered with FALSE and -1, so callers can pass the
    // result of a failed lookup straight on.
    EXPECT_FALSE(T_NAV_bScanAisPoints(-1, &p));
    EXPECT_EQ(T_NAV_s32GetAisIndex(12345), -1);
    L_MUTEX_Unlock(RES_AIS_DATA);
}

// A target heard while the GPS time ran ahead (a wrong date taken before
// the right one came) ages from the time the right date comes: it expires
// 960 s later, not once the clock has caught up with the wrong date. A
// target heard before then keeps its time.
TEST_F(AisUnitTest, TargetStampedInTheFutureAgesFromNow)
{
    NMEA_PORT_INFO *pPort = T_NMEA_pInitPortInfo(ID_NETWORK_GPS);
    ASSERT_NE(pPort, nullptr);
    T_NMEA_vSetSystemState(STATE_NORMAL_RUN);
    const U32 u32Now = 1732056886;    // 2024-11-19 22:54:46, the RMC below
    const U32 u32Ahead = 3155760000u; // 2070-01-01
    s_vFeedUnit(100, 40.0, -70.0, 1.0, 0.0, u32Now - 100);
    s_vFeedUnit(200, 40.0, -70.0, 1.0, 0.0, u32Ahead);
    s_vFeedUnit(300, 40.0, -70.0, 1.0, 0.0, u32Now);
    std::string sRmc = "GPRMC,225446,A,4916.45,N,12311.12,W,000.5,054.7,191124,020.3,E";
    T_NMEA_vParseSentence(sRmc.data(), pPort);
    U32 u32Idtm = 0;
    ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("IDTM"), &u32Idtm, nullptr, nullptr));
    // Parsing the sentence must have set the clock to exactly this second, since the ages below
    // are counted from it.
    ASSERT_EQ(u32Idtm, u32Now);
    struct Step {
        U32 u32Elapsed; // seconds of GPS time since the RMC
        std::vector<ULONG> vLeft;
    };
    const Step aSteps[] = {{859, {100, 200, 300}}, {860, {200, 300}}, {959, {200, 300}}, {960, {}}};
    L_MUTEX_LockWait(RES_AIS_DATA);
    // Target 100 was heard 100 seconds before the sentence, so it is due 860 seconds after it.
    // Target 300 is due at 960, and so is 200, whose stamp from the future has been replaced by
    // the time of the sentence.
    for (const Step &st : aSteps) {
        SCOPED_TRACE(st.u32Elapsed);
        // The clock is moved on with the priority of the port, because the sentence has just
        // written the entry with that one.
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("IDTM"), u32Now + st.u32Elapsed, pPort->GPSWritePriority,
                                                     D_DATETIME, nullptr, DB_TIMEOUT_NEVER));
        EXPECT_EQ(s_vAgedTargets(), st.vLeft);
    }
    L_MUTEX_Unlock(RES_AIS_DATA);
    // The own boat the sentence wrote stands at the receiver's priority.
    for (FOURCHARID fcid : {FCID("ILAT"), FCID("ILON"), FCID("ISOG"), FCID("IHDG"), FCID("IDTM"), FCID("ITME"),
                            FCID("SLAT"), FCID("SLON")}) {
        // Entries left at that priority would stay in the database for the tests that follow,
        // which write with P_NORMAL.
        H_DATABASE_vDeleteEntry(fcid);
    }
}

// The control channel's "ais" list: a target known only from its static
// report has no position, so neither a CPA nor a TCPA ("-", as the target
// list leaves the cells blank), where its record holds values worked out
// from latitude 0, longitude 0. A target with a position has both, unless
// no CPA could be worked out. The columns stay six, split at blanks.
TEST_F(AisUnitTest, ControlChannelListsNoCollisionValuesWithoutAPosition)
{
    s_vSetOwn({40.0, -70.0, 10.0, 0.0});
    s_vFeedUnit(366000010, 40.1, -69.85, 10.0, 270.0, 0);
    s_vFeedUnit(366000030, 85.0, 10.0, 5.0, 0.0, 0); // beyond 80 degrees: no CPA
    ASSERT_NO_FATAL_FAILURE(s_vHearStaticOnly(366000020, "ALBATROS"));
    L_MUTEX_LockWait(RES_AIS_DATA);
    T_NAV_vAisCalculateCollisionValue();
    // The values are copied under the lock, and the lock is released before the list is built, so
    // HOST_AIS_uText is called without it.
    const double dCpa = s_pUnitEntry(366000010)->aisInfo.CPA;
    const double dTcpa = s_pUnitEntry(366000010)->aisInfo.TCPA;
    L_MUTEX_Unlock(RES_AIS_DATA);
    // Both must be above 0, so that the numbers expected in the first row are real results and
    // differ from a zeroed record.
    ASSERT_GT(dCpa, 0.0);
    ASSERT_GT(dTcpa, 0.0);

    std::string sText;
    ASSERT_EQ(HOST_AIS_uText(&sText), 3u);
    char acCpa[48];
    std::snprintf(acCpa, sizeof acCpa, "%.3f %.1f", dCpa, dTcpa);
    // The rows come in MMSI order, not in the order of feeding, which was 10, 30, 20. An unknown
    // name leaves the sixth column empty behind its blank, so those rows end in a blank.
    const std::vector<std::string> vExpected = {
        "366000010 40.100000 -69.850000 " + std::string(acCpa) + " ",
        "366000020 - - - - ALBATROS",
        "366000030 85.000000 10.000000 - - ",
    };
    std::vector<std::string> vLines;
    // Only text closed by a newline becomes a line, so the comparison also shows that the last row
    // ends in one.
    for (std::size_t b = 0, e = 0; (e = sText.find('\n', b)) != std::string::npos; b = e + 1) {
        vLines.push_back(sText.substr(b, e - b));
    }
    EXPECT_EQ(vLines, vExpected);
}

// A target heard only in its static report has no position: no collision
// values, and no alarm, even for a boat near latitude and longitude 0.
TEST_F(AisUnitTest, ATargetWithoutAPositionHasNoCollisionValuesNorAlarm)
{
    // The boat is 0.85 miles from latitude 0, longitude 0 and heads straight for it. If the
    // missing position were taken as that point, the target would be about 5 minutes away and well
    // inside the limits of 2 miles and 30 minutes.
    s_vSetOwn({0.01, 0.01, 10.0, 225.0});
    s_vSetLimits(2.0f, 30);
    ASSERT_NO_FATAL_FAILURE(s_vHearStaticOnly(366000020, "ALBATROS"));
    L_MUTEX_LockWait(RES_AIS_DATA);
    T_NAV_vAisCalculateCollisionValue();
    ais_DeviceInfo *p = s_pUnitEntry(366000020);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->aisInfo.CPA, AIS_NO_CPA);
    EXPECT_EQ(p->aisInfo.TCPA, 0.0);
    EXPECT_FALSE(T_NAV_bAisHasAlarm(p));
    L_MUTEX_Unlock(RES_AIS_DATA);
}

} // namespace

// Every range of ship-type codes names its type; the codes between and
// beyond the ranges give one blank.
TEST(AisShipType, CodesGiveTheirTexts)
{
    struct Case {
        ULONG nCode;
        const char *pcText;
    };
    // The codes lie at the edges of the ranges and just outside them: 19 and 20, 99 and 100, and
    // 51 directly behind the pilot vessel. An edge moved by one shows up here.
    const Case aCases[] = {
        {0, " "},           {19, " "},          {20, "Wing in ground"}, {29, "Wing in ground"},
        {30, "Fishing"},    {32, "Towing"},     {35, "Millitary"},      {37, "Passenger"},
        {39, "Reserved"},   {45, "High speed craft"}, {50, "Pilot Vessel"}, {51, " "},
        {54, "Vessel with antipollution"}, {57, "Spare for assignment"}, {59, "RR resolution N18"},
        {60, "Passenger"},  {69, "Passenger"},  {70, "Cargo"},          {89, "Tanker"},
        {90, "Unknown"},    {99, "Unknown"},    {100, " "},             {255, " "},
    };
    for (const Case &c : aCases) {
        // The buffer starts with other text, so a code without a name passes only if the function
        // really writes the blank.
        char ac[64] = "previous text";
        T_NMEA_vGetShipTypeStr(c.nCode, 0, ac);
        EXPECT_STREQ(ac, c.pcText) << c.nCode;
    }
}

// The second collision computation: a target closing head-on reaches the
// own boat after its distance at the closing speed, one sailing away is at
// its closest now, and the walk stops at the first entry without a target.
TEST(AisSecondCollision, HeadOnAndOpeningTargets)
{
    ais_DeviceInfo a[3] = {};
    const POSITION own = {10.0, 20.0};
    a[0].aisInfo = {};
    a[0].aisInfo.validTarget = TRUE;
    // A tenth of a degree of latitude is 6 miles. At 12 knots due south, towards a boat at rest,
    // that takes half an hour, the 30 minutes expected below.
    a[0].aisInfo.Latitude = 10.1;
    a[0].aisInfo.Longitude = 20.0;
    a[0].aisInfo.Sog = 12.0;
    a[0].aisInfo.Cog = 180.0;
    // The other entries are copies and differ in one point each: the second sails away, the third
    // is marked as no target. Its CPA of 77 is a marker that shows whether the calculation wrote
    // there.
    a[1].aisInfo = a[0].aisInfo;
    a[1].aisInfo.Cog = 0.0;
    a[2].aisInfo = a[0].aisInfo;
    a[2].aisInfo.validTarget = FALSE;
    a[2].aisInfo.CPA = 77.0;
    EXPECT_EQ(ais_Calculate_CollisionValue(0.0, 0.0, own, a, 3), NV_SUCCESS);
    EXPECT_NEAR(a[0].aisInfo.CPA, 0.0, 0.01);
    EXPECT_NEAR(a[0].aisInfo.TCPA, 30.0, 0.3);
    EXPECT_EQ(a[1].aisInfo.TCPA, 0.0);
    EXPECT_NEAR(a[1].aisInfo.CPA, 6.0, 0.05);
    EXPECT_EQ(a[2].aisInfo.CPA, 77.0) << "past the last valid entry nothing is touched";

    // The count bounds the walk even when every entry holds a target.
    a[1].aisInfo.CPA = 55.0;
    // The same marker idea for the count: entry 1 is a valid target, so its 55 can survive only if
    // the walk stops after one entry.
    EXPECT_EQ(ais_Calculate_CollisionValue(0.0, 0.0, own, a, 1), NV_SUCCESS);
    EXPECT_EQ(a[1].aisInfo.CPA, 55.0);
}
