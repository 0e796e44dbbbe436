// NMEA 0183 output: once a second a snapshot of the database goes out on
// port 2 as a fixed group of sentences and one of four rotating groups.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "nv_conv.h"
#include "t_nav_twr.h"
#include "t_nmea_internal.h"
#include "u_convert.h"
#include "u_uart.h"
#include "u_wstring.h"
#include "u_nav_fix.h"

namespace {

// Takes one snapshot of the database into a stack struct and turns it into checksummed text
// sentences. T_NMEA_vHandleTransmit calls s_vFetchData first and then passes the struct to the
// sentence writers, so fields shared by several sentences agree within one pass. Each writer
// formats a "$...*" text in its own local buffer and gives it to s_vSend, which completes the
// checksum and transmits. Enable flags decide whether a sentence goes out at all; validity flags
// decide whether its fields are filled or left empty. The group counter is the state kept here
// between calls.
constexpr U8 OUTPUT_PORT = 2;
constexpr size_t SENTENCE_SIZE = 100;
constexpr int NAME_SIZE = 12;
const char *const s_aNmeaTalkerId[2] = {"IN", "GP"};

// Values are meaningful only together with the flag of their block, because a fetch that fails
// halfway leaves some fields set. The writers therefore test bGPSValid, bNavValid, bDepthValid or
// bTempValid before printing.
typedef struct tag_NMEA_OUT_DATA {
    BOOLEAN bNMEAOutEnabled;     // "SNOE" exists and is TRUE
    BOOLEAN bGPSOutEnabled;      // and "SNGE" too
    BOOLEAN bGPSValid;           // the GPS block was filled from fresh values
    // The text is exactly 25 characters plus the terminator, and its trailing comma is part of it,
    // so a format places the next field directly behind it.
    char sPosition[26];          // "ddmm.mmmm,N,dddmm.mmmm,E,"
    char sTime[8];               // "hhmmss,"
    char sDate[8];               // "ddmmyy,"
    U32 nFixIndicator;           // "IPFI"
    float fHeading;              // "IHDG", degrees true
    float fMagneticVariation;    // "IMGV", degrees, east positive
    float fSpeed;                // "ISPD", m/s
    S32 nLocalTimeZone;          // "SLTZ" minutes, +60 with "SDST"
    BOOLEAN bNavOutEnabled;      // output on, "SNNE", a route or go-to active
    BOOLEAN bNavValid;           // the navigation block was filled
    BOOLEAN bACE;                // inside the arrival circle
    BOOLEAN bPPD;                // perpendicular passed
    char sOrigName[NAME_SIZE];   // origin waypoint name
    char sDestName[NAME_SIZE];   // destination waypoint name
    char sDestPosition[26];      // destination, as sPosition
    float fTRK;                  // leg course, degrees true
    float fBRG;                  // bearing to destination, degrees true
    float fXTE;                  // signed cross-track error, metres
    float fDTG;                  // distance to go, metres
    float fDCV;                  // closing speed, m/s
    BOOLEAN bDepthValid;         // "IDEP" fresh and "SDPO" exists
    float fDepth;                // metres
    float fDepthOffset;          // metres
    BOOLEAN bTempValid;          // "ITMP" fresh
    float fTemp;                 // degrees Celsius
    float fHeadingTrue;          // "IHDC"
    float fMagneticSensorHeading; // "IHDM"
} NMEA_OUT_DATA;

int s_nState = 0; // rotating group 0-3

// Formats into a bounded buffer; a text that does not fit leaves an empty
// buffer (a cut sentence would lose its '*' and is never sent).
__attribute__((format(printf, 3, 4))) bool s_bFormat(char *pc, size_t uSize, const char *pcFormat, ...)
{
    // vsnprintf returns the length the full text would have had, without the terminator, so n
    // equal to uSize already means one character was lost. Clearing byte 0 removes the '$', which
    // makes T_NMEA_bAppendChecksum refuse the buffer and s_vSend transmit nothing.
    va_list args;
    va_start(args, pcFormat);
    const int n = std::vsnprintf(pc, uSize, pcFormat, args);
    va_end(args);
    if (n < 0 || static_cast<size_t>(n) >= uSize) {
        pc[0] = '\0';
        return false;
    }
    return true;
}

// Succeeds only when the key was fetched and its value is flagged valid. Callers that accept an
// old value call the fetch functions directly with a null validity pointer instead.
bool s_bFresh(FOURCHARID fcid, DB_DATA_TYPE *pValue)
{
    BOOLEAN bValid = FALSE;
    return H_DATABASE_bFetch(fcid, pValue, &bValid, nullptr) && bValid;
}

// A key that can't be fetched counts as FALSE, so an output whose setting does not exist stays
// off.
bool s_bTrue(FOURCHARID fcid)
{
    BOOLEAN b = FALSE;
    return H_DATABASE_bFetchBoolean(fcid, &b, nullptr, nullptr) && b;
}

const char *s_pcTalker()
{
    return s_aNmeaTalkerId[T_NMEA_State().eNmeaTalkerId == NMEA_TALKER_ID_GP ? 1 : 0];
}

// A name must not carry the framing characters of a sentence.
void s_vSanitizeName(char *pc)
{
    for (; *pc != '\0'; ++pc) {
        // The cast to U8 makes bytes of 0x80 and above compare as large values even where char is
        // signed. Replacement is one for one, so the name keeps its length: "A,B*" becomes "A_B_".
        if (*pc == ',' || *pc == '*' || *pc == '$' || *pc == '!' || static_cast<U8>(*pc) < 0x20 ||
            static_cast<U8>(*pc) > 0x7E) {
            *pc = '_';
        }
    }
}

// Fills the GPS block or returns false at the first missing piece. The caller turns that result
// into bGPSValid, so fields written before a failure are not printed.
bool s_bFetchGps(NMEA_OUT_DATA *pData)
{
    S32 s32Zone = 0;
    BOOLEAN bDst = FALSE;
    DB_DATA_TYPE v;
    // Both time zone settings must exist, although just the ZDA sentence prints them; without them
    // the whole GPS block is invalid.
    if (!H_DATABASE_bFetchBoolean(FCID("SDST"), &bDst, nullptr, nullptr) ||
        !H_DATABASE_bFetchS32(FCID("SLTZ"), &s32Zone, nullptr, nullptr)) {
        return false;
    }
    // A fix indicator of 0 means no fix, so it is treated like a stale one.
    if (!s_bFresh(FCID("IPFI"), &v) || v.u32Val == 0) {
        return false;
    }
    pData->nFixIndicator = v.u32Val;
    POINT mm = {};
    BOOLEAN bFresh = FALSE;
    // The fix arrives in Mercator metres with the northing in y and the easting in x, hence y is
    // passed first.
    if (!U_NAV_bFetchBoatFix(&mm.y, &mm.x, &bFresh) || !bFresh) {
        return false;
    }
    POSITION pos = {};
    if (nv_MeterToDegr(&mm, &pos) != NV_SUCCESS) {
        return false;
    }
    DB_DATA_TYPE t;
    DB_DATA_TYPE hdg;
    DB_DATA_TYPE spd;
    if (!s_bFresh(FCID("IDTM"), &t) || !s_bFresh(FCID("IHDG"), &hdg) || !s_bFresh(FCID("ISPD"), &spd)) {
        return false;
    }
    pData->fHeading = hdg.fVal;
    pData->fSpeed = spd.fVal;
    // Daylight saving adds an hour to the signed offset: -300 with "SDST" set gives -240.
    pData->nLocalTimeZone = s32Zone + (bDst ? 60 : 0);
    // The database's time is UTC; the sentences carry UTC.
    const time_t tUtc = static_cast<time_t>(t.u32Val);
    // The remainders in the two formats below hold each number to two digits, so six digits, the
    // comma and the terminator fill the 8-byte fields exactly. Adding 100 before the last
    // remainder keeps the year positive: 1999 gives -1, then 99, and 2024 gives 24.
    struct tm tmUtc = {};
    if (gmtime_r(&tUtc, &tmUtc) == nullptr) {
        return false;
    }
    (void)s_bFormat(pData->sTime, sizeof pData->sTime, "%02d%02d%02d,", tmUtc.tm_hour % 100, tmUtc.tm_min % 100,
                  tmUtc.tm_sec % 100);
    (void)s_bFormat(pData->sDate, sizeof pData->sDate, "%02d%02d%02d,", tmUtc.tm_mday % 100, (tmUtc.tm_mon + 1) % 100,
                  ((tmUtc.tm_year + 1900 - 2000) % 100 + 100) % 100);
    T_NMEA_vPrintPosition(pData->sPosition, sizeof pData->sPosition, &pos);
    return true;
}

// Needs all nine keys to exist but does not ask whether they are fresh. False leaves bNavValid
// unset, which makes the navigation sentences go out with empty fields.
bool s_bFetchNav(NMEA_OUT_DATA *pData)
{
    // v[i] belongs to s_aKeys[i], and the assignments below use fixed indexes, so a change in the
    // key order must be made in both places.
    DB_DATA_TYPE v[9];
    static constexpr FOURCHARID s_aKeys[9] = {FCID("IOWP"), FCID("IDWP"), FCID("ITRK"), FCID("IXTE"), FCID("IBRG"),
                                              FCID("IDTG"), FCID("IDCV"), FCID("IACE"), FCID("IPPD")};
    for (int i = 0; i < 9; ++i) {
        if (!H_DATABASE_bFetch(s_aKeys[i], &v[i], nullptr, nullptr)) {
            return false;
        }
    }
    pData->fTRK = v[2].fVal;
    pData->fXTE = v[3].fVal;
    pData->fBRG = v[4].fVal;
    pData->fDTG = v[5].fVal;
    pData->fDCV = v[6].fVal;
    // The flag is taken from the low byte of the 32-bit value, so the upper bytes have no effect.
    pData->bACE = static_cast<BOOLEAN>(v[7].u32Val & 0xFF);
    pData->bPPD = static_cast<BOOLEAN>(v[8].u32Val & 0xFF);
    const U32 u32Orig = v[0].u32Val;
    const U32 u32Dest = v[1].u32Val;
    T_NAV_vCopyWaypointName(u32Orig, pData->sOrigName, NAME_SIZE);
    T_NAV_vCopyWaypointName(u32Dest, pData->sDestName, NAME_SIZE);
    // Termination is forced before s_vSanitizeName runs, since that loop stops only at a '\0'.
    pData->sOrigName[NAME_SIZE - 1] = '\0';
    pData->sDestName[NAME_SIZE - 1] = '\0';
    s_vSanitizeName(pData->sOrigName);
    s_vSanitizeName(pData->sDestName);
    // With a Unicode language the names are replaced by fixed ASCII words, as the sentences carry
    // printable ASCII only.
    if (U_WSTRING_bIsUnicodeLanguage()) {
        (void)s_bFormat(pData->sOrigName, NAME_SIZE, "PREV_WPT");
        (void)s_bFormat(pData->sDestName, NAME_SIZE, "NEXT_WPT");
    }
    POINT dest = {};
    POSITION pos = {};
    T_NAV_vCopyWaypointPoint(u32Dest, &dest);
    if (nv_MeterToDegr(&dest, &pos) != NV_SUCCESS) {
        return false;
    }
    T_NMEA_vPrintPosition(pData->sDestPosition, sizeof pData->sDestPosition, &pos);
    return true;
}

// Clears the struct first, so each flag is FALSE until its block has been filled. With "SNOE" off
// it returns at once, and the cleared flags then suppress every sentence.
void s_vFetchData(NMEA_OUT_DATA *pData)
{
    *pData = {};
    if (!s_bTrue(FCID("SNOE"))) {
        return;
    }
    pData->bNMEAOutEnabled = TRUE;
    pData->bGPSOutEnabled = s_bTrue(FCID("SNGE")) ? TRUE : FALSE;
    (void)H_DATABASE_bFetchFloat(FCID("IMGV"), &pData->fMagneticVariation, nullptr, nullptr);
    (void)H_DATABASE_bFetchFloat(FCID("IHDC"), &pData->fHeadingTrue, nullptr, nullptr);
    (void)H_DATABASE_bFetchFloat(FCID("IHDM"), &pData->fMagneticSensorHeading, nullptr, nullptr);
    if (pData->bGPSOutEnabled) {
        pData->bGPSValid = s_bFetchGps(pData) ? TRUE : FALSE;
    }
    U32 u32Nip = 0;
    // The navigation output also needs a nonzero "INIP"; the right-hand tests are skipped once an
    // earlier one fails.
    pData->bNavOutEnabled = s_bTrue(FCID("SNNE")) && H_DATABASE_bFetchU32(FCID("INIP"), &u32Nip, nullptr, nullptr) &&
                                    u32Nip != 0
                                ? TRUE
                                : FALSE;
    // Navigation data is fetched only after a valid GPS block, because BWR prints sTime beside the
    // waypoint data. s_bFetchGps must therefore run first.
    if (pData->bNavOutEnabled && pData->bGPSValid) {
        pData->bNavValid = s_bFetchNav(pData) ? TRUE : FALSE;
    }
    DB_DATA_TYPE v;
    float fOffset = 0;
    // Depth and offset are stored together or not at all, since DPT prints their difference.
    if (s_bFresh(FCID("IDEP"), &v) && H_DATABASE_bFetchFloat(FCID("SDPO"), &fOffset, nullptr, nullptr)) {
        pData->bDepthValid = TRUE;
        pData->fDepth = v.fVal;
        pData->fDepthOffset = fOffset;
    }
    if (s_bFresh(FCID("ITMP"), &v)) {
        pData->bTempValid = TRUE;
        pData->fTemp = v.fVal;
    }
}

// The argument must be a buffer of SENTENCE_SIZE bytes, because that size is passed on as the room
// for the checksum and line end. A sentence that can't be completed is dropped silently.
void s_vSend(char *pcSentence)
{
    if (T_NMEA_bAppendChecksum(pcSentence, SENTENCE_SIZE)) {
        U_UART_bTransmitData(OUTPUT_PORT, pcSentence, static_cast<int>(std::strlen(pcSentence)));
    }
}

double s_dKnots(float fSpeed)
{
    return dConvertFromInternal(fSpeed, D_SPEED, U_KNOTS);
}

double s_dNm(float fDistance)
{
    return dConvertFromInternal(fDistance, D_DISTANCE, U_NAUT_MILES);
}

// East is positive, so the writers print the magnitude with fabs and this letter carries the sign:
// -3.5 becomes "3.5,W". Zero gives 'E'.
char s_cVarDir(float f)
{
    return f < 0 ? 'W' : 'E';
}

void s_vDPT(const NMEA_OUT_DATA *d)
{
    char ac[SENTENCE_SIZE];
    // The first field is the depth less the offset and the second is the offset, so a receiver
    // gets the stored depth back by adding them. A depth of 10.0 with an offset of 0.5 prints
    // "9.5,0.5".
    if (d->bDepthValid) {
        (void)s_bFormat(ac, sizeof ac, "$%sDPT,%3.1f,%3.1f*", s_pcTalker(), static_cast<double>(d->fDepth - d->fDepthOffset),
                      static_cast<double>(d->fDepthOffset));
    } else {
        (void)s_bFormat(ac, sizeof ac, "$%sDPT,,*", s_pcTalker());
    }
    s_vSend(ac);
}

void s_vHDG(const NMEA_OUT_DATA *d)
{
    char ac[SENTENCE_SIZE];
    if (d->bGPSValid) {
        // The deviation and its direction come from the live module state, not from the snapshot.
        const NMEA_MODULE_STATE &st = T_NMEA_State();
        // Until a compass reports a deviation its direction is left empty.
        char acDir[2] = {st.cMagDevDirection, '\0'};
        (void)s_bFormat(ac, sizeof ac, "$%sHDG,%3.1f,%3.1f,%s,%3.1f,%c*", s_pcTalker(),
                      static_cast<double>(d->fMagneticSensorHeading), static_cast<double>(st.fMagDeviation), acDir,
                      std::fabs(static_cast<double>(d->fMagneticVariation)), s_cVarDir(d->fMagneticVariation));
    } else {
        (void)s_bFormat(ac, sizeof ac, "$%sHDG,,,V,,V*", s_pcTalker());
    }
    s_vSend(ac);
}

void s_vHDT(const NMEA_OUT_DATA *d)
{
    char ac[SENTENCE_SIZE];
    if (d->bGPSValid) {
        (void)s_bFormat(ac, sizeof ac, "$%sHDT,%3.1f,T*", s_pcTalker(), static_cast<double>(d->fHeadingTrue));
    } else {
        (void)s_bFormat(ac, sizeof ac, "$%sHDT,,T*", s_pcTalker());
    }
    s_vSend(ac);
}

void s_vGLL(const NMEA_OUT_DATA *d)
{
    char ac[SENTENCE_SIZE];
    // sPosition and sTime end in commas of their own, so the status 'A' follows them without
    // another separator.
    if (d->bGPSValid) {
        (void)s_bFormat(ac, sizeof ac, "$%sGLL,%s%sA*", s_pcTalker(), d->sPosition, d->sTime);
    } else {
        (void)s_bFormat(ac, sizeof ac, "$%sGLL,,,,,,V*", s_pcTalker());
    }
    s_vSend(ac);
}

void s_vVTG(const NMEA_OUT_DATA *d)
{
    char ac[SENTENCE_SIZE];
    if (d->bGPSValid) {
        // Magnetic course is true course minus east-positive variation. fmod keeps the sign of its
        // first argument, so 360 is added beforehand: 5 degrees with 10 east gives -5, then 355,
        // and 350 with 20 west gives 730, then 10.
        const double dMag = std::fmod(static_cast<double>(d->fHeading - d->fMagneticVariation) + 360.0, 360.0);
        (void)s_bFormat(ac, sizeof ac, "$%sVTG,%3.1f,T,%3.1f,M,%3.1f,N,%3.1f,K*", s_pcTalker(),
                      static_cast<double>(d->fHeading), dMag, s_dKnots(d->fSpeed),
                      dConvertFromInternal(d->fSpeed, D_SPEED, U_KPH));
    } else {
        (void)s_bFormat(ac, sizeof ac, "$%sVTG,,T,,M,,N,,K*", s_pcTalker());
    }
    s_vSend(ac);
}

void s_vMTW(const NMEA_OUT_DATA *d)
{
    char ac[SENTENCE_SIZE];
    if (d->bTempValid) {
        (void)s_bFormat(ac, sizeof ac, "$%sMTW,%3.1f,C*", s_pcTalker(), static_cast<double>(d->fTemp));
    } else {
        (void)s_bFormat(ac, sizeof ac, "$%sMTW,,*", s_pcTalker());
    }
    s_vSend(ac);
}

void s_vRMC(const NMEA_OUT_DATA *d)
{
    char ac[SENTENCE_SIZE];
    // Without a valid block the sentence still goes out with status 'V' and the same eleven
    // fields, so a listener can tell lost data from lost output.
    if (d->bGPSValid) {
        (void)s_bFormat(ac, sizeof ac, "$%sRMC,%sA,%s%3.1f,%3.1f,%s%3.1f,%c*", s_pcTalker(), d->sTime, d->sPosition,
                      s_dKnots(d->fSpeed), static_cast<double>(d->fHeading), d->sDate,
                      std::fabs(static_cast<double>(d->fMagneticVariation)), s_cVarDir(d->fMagneticVariation));
    } else {
        (void)s_bFormat(ac, sizeof ac, "$%sRMC,,V,,,,,,,,,*", s_pcTalker());
    }
    s_vSend(ac);
}

// Reads satellites, dilution, altitude and differential data from the database at send time, so
// these can be newer than the snapshot. The "," passed as a string in the final format produces
// two empty fields after the altitude unit, keeping the count at fourteen.
void s_vGGA(const NMEA_OUT_DATA *d)
{
    char ac[SENTENCE_SIZE];
    if (!d->bGPSValid) {
        (void)s_bFormat(ac, sizeof ac, "$%sGGA,,,,,,0,,,,,,,,*", s_pcTalker());
        s_vSend(ac);
        return;
    }
    // Each optional field starts as an empty string, so a stale value leaves its place between the
    // commas blank and does not shift the fields behind it.
    char acSats[8] = "";
    char acHdop[16] = "";
    char acAlt[16] = "";
    char acAge[16] = "";
    char acStation[16] = "";
    DB_DATA_TYPE v;
    if (s_bFresh(FCID("ISAN"), &v)) {
        (void)s_bFormat(acSats, sizeof acSats, "%02u", v.u32Val % 100);
    }
    if (s_bFresh(FCID("IHDP"), &v)) {
        (void)s_bFormat(acHdop, sizeof acHdop, "%3.1f", static_cast<double>(v.fVal));
    }
    if (s_bFresh(FCID("IALT"), &v)) {
        (void)s_bFormat(acAlt, sizeof acAlt, "%3.1f", static_cast<double>(v.fVal));
    }
    DB_DATA_TYPE age;
    DB_DATA_TYPE station;
    // Differential age and station are filled only for fix indicator 2 and only as a pair; if
    // either is stale, both stay empty.
    if (d->nFixIndicator == 2 && s_bFresh(FCID("IDGA"), &age) && s_bFresh(FCID("IDGS"), &station)) {
        (void)s_bFormat(acAge, sizeof acAge, "%3.1f", static_cast<double>(age.fVal));
        (void)s_bFormat(acStation, sizeof acStation, "%04u", station.u32Val % 10000);
    }
    (void)s_bFormat(ac, sizeof ac, "$%sGGA,%s%s%u,%s,%s,%s,M,%s,%s,%s*", s_pcTalker(), d->sTime, d->sPosition,
                  d->nFixIndicator, acSats, acHdop, acAlt, ",", acAge, acStation);
    s_vSend(ac);
}

void s_vZDA(const NMEA_OUT_DATA *d)
{
    char ac[SENTENCE_SIZE];
    if (d->bGPSValid) {
        // The sign is printed separately because a zero hour could not carry it: an offset of -30
        // minutes gives "-00,30", and -210 gives "-03,30".
        const S32 s32Abs = std::abs(d->nLocalTimeZone);
        (void)s_bFormat(ac, sizeof ac, "$%sZDA,%s%c%c,%c%c,20%c%c,%s%02d,%02d*", s_pcTalker(), d->sTime, d->sDate[0],
                      d->sDate[1], d->sDate[2], d->sDate[3], d->sDate[4], d->sDate[5],
                      d->nLocalTimeZone < 0 ? "-" : "", (s32Abs / 60) % 100, s32Abs % 60);
    } else {
        (void)s_bFormat(ac, sizeof ac, "$%sZDA,,,,,,*", s_pcTalker());
    }
    s_vSend(ac);
}

void s_vAPB(const NMEA_OUT_DATA *d)
{
    // Navigation sentences check their own enable flag, so T_NMEA_vHandleTransmit can call them
    // unconditionally. Disabled output sends nothing, while enabled output without data sends an
    // empty frame.
    if (!d->bNavOutEnabled) {
        return;
    }
    char ac[SENTENCE_SIZE];
    // The sign of the cross-track error becomes the steering letter, 'R' when negative and
    // otherwise 'L', and the number is its magnitude in nautical miles: -463 m prints as
    // "0.250,R". The bearing to the destination fills both of the last two angle fields.
    if (d->bNavValid) {
        (void)s_bFormat(ac, sizeof ac, "$%sAPB,A,A,%5.3f,%c,N,%c,%c,%3.1f,T,%s,%3.1f,T,%3.1f,T*", s_pcTalker(),
                      std::fabs(s_dNm(d->fXTE)), d->fXTE < 0 ? 'R' : 'L', d->bACE ? 'A' : 'V', d->bPPD ? 'A' : 'V',
                      static_cast<double>(d->fTRK), d->sDestName, static_cast<double>(d->fBRG),
                      static_cast<double>(d->fBRG));
    } else {
        (void)s_bFormat(ac, sizeof ac, "$%sAPB,A,V,,,,V,V,,,,,,,*", s_pcTalker());
    }
    s_vSend(ac);
}

void s_vBWR(const NMEA_OUT_DATA *d)
{
    if (!d->bNavOutEnabled) {
        return;
    }
    char ac[SENTENCE_SIZE];
    if (d->bNavValid) {
        // Same wrap into 0 to 360 as in s_vVTG, here applied to the bearing.
        const double dMag = std::fmod(static_cast<double>(d->fBRG - d->fMagneticVariation) + 360.0, 360.0);
        (void)s_bFormat(ac, sizeof ac, "$%sBWR,%s%s%3.1f,T,%3.1f,M,%5.3f,N,%s*", s_pcTalker(), d->sTime,
                      d->sDestPosition, static_cast<double>(d->fBRG), dMag, s_dNm(d->fDTG), d->sDestName);
    } else {
        (void)s_bFormat(ac, sizeof ac, "$%sBWR,,,,,,,,,,,,*", s_pcTalker());
    }
    s_vSend(ac);
}

void s_vRMB(const NMEA_OUT_DATA *d)
{
    if (!d->bNavOutEnabled) {
        return;
    }
    char ac[SENTENCE_SIZE];
    if (d->bNavValid) {
        // The magnitude is limited to 9.99 and the distance to 999.9 nautical miles so the fields
        // keep their width. An error of 11 miles is sent as 9.990, with the letter still taken
        // from the unclamped value.
        double dXte = std::fabs(s_dNm(d->fXTE));
        double dDtg = s_dNm(d->fDTG);
        dXte = dXte > 9.99 ? 9.99 : dXte;
        dDtg = dDtg > 999.9 ? 999.9 : dDtg;
        (void)s_bFormat(ac, sizeof ac, "$%sRMB,A,%5.3f,%c,%s,%s,%s%5.3f,%3.1f,%3.1f,%c*", s_pcTalker(), dXte,
                      d->fXTE < 0 ? 'R' : 'L', d->sOrigName, d->sDestName, d->sDestPosition, dDtg,
                      static_cast<double>(d->fBRG), s_dKnots(d->fDCV), (d->bACE || d->bPPD) ? 'A' : 'V');
    } else {
        (void)s_bFormat(ac, sizeof ac, "$%sRMB,V,,,,,,,,,,,,V*", s_pcTalker());
    }
    s_vSend(ac);
}

} // namespace

// Completes a sentence in place: it XORs the characters between '$' and '*', both excluded, and
// writes the result and line end over whatever follows the '*'. For "$A*" the sum is 0x41, giving
// "$A*41" and CR LF. All uSize bytes must be readable, and on FALSE the buffer is unchanged.
BOOLEAN T_NMEA_bAppendChecksum(char *pcSentence, size_t uSize)
{
    char *pDollar = static_cast<char *>(std::memchr(pcSentence, '$', uSize));
    if (pDollar == nullptr) {
        return FALSE;
    }
    U8 u8Sum = 0;
    char *p = pDollar + 1;
    const char *pEnd = pcSentence + uSize;
    // The bound is tested before the character is read, so a text lacking both '*' and terminator
    // can't run past the buffer.
    while (p < pEnd && *p != '*' && *p != '\0') {
        u8Sum ^= static_cast<U8>(*p++);
    }
    // '*', two digits, CR, LF and the terminator must fit.
    if (p >= pEnd || *p != '*' || pEnd - p < 6) {
        return FALSE;
    }
    // Upper-case digits matter, as the dongle code reads the checksum back with a parser that
    // rejects lower case.
    static constexpr char s_acDigits[] = "0123456789ABCDEF";
    p[1] = s_acDigits[u8Sum >> 4];
    p[2] = s_acDigits[u8Sum & 0x0F];
    p[3] = '\r';
    p[4] = '\n';
    p[5] = '\0';
    return TRUE;
}

// Splits each angle into whole degrees and minutes and moves the sign into the hemisphere letter.
// Latitude 48.5125 and longitude -3.25 print as "4830.7500,N,00315.0000,W,".
void T_NMEA_vPrintPosition(char *pcOut, size_t uSize, const POSITION *pPos)
{
    const double dLat = std::fabs(pPos->lat);
    const double dLon = std::fabs(pPos->lon);
    const int nLatDeg = static_cast<int>(dLat);
    const int nLonDeg = static_cast<int>(dLon);
    (void)s_bFormat(pcOut, uSize, "%02d%07.4f,%c,%03d%07.4f,%c,", nLatDeg, (dLat - nLatDeg) * 60.0,
                  pPos->lat < 0 ? 'S' : 'N', nLonDeg, (dLon - nLonDeg) * 60.0, pPos->lon < 0 ? 'W' : 'E');
}

void T_NMEA_vHandleTransmit()
{
    NMEA_OUT_DATA data;
    s_vFetchData(&data);
    // Depth and both headings go out on every pass; the switch below adds the rotating part.
    if (data.bNMEAOutEnabled) {
        s_vDPT(&data);
    }
    if (data.bGPSOutEnabled) {
        s_vHDG(&data);
        s_vHDT(&data);
    }
    const bool bNmea = data.bNMEAOutEnabled;
    const bool bGps = data.bGPSOutEnabled;
    // Even passes send APB and BWR with either GLL and VTG or GGA and ZDA, then MTW; odd passes
    // send RMB and RMC. RMC thus appears every second call and GLL every fourth.
    switch (s_nState) {
    case 0:
    case 2:
        s_vAPB(&data);
        s_vBWR(&data);
        if (bGps) {
            if (s_nState == 0) {
                s_vGLL(&data);
                s_vVTG(&data);
            } else {
                s_vGGA(&data);
                s_vZDA(&data);
            }
        }
        if (bNmea) {
            s_vMTW(&data);
        }
        break;
    default:
        s_vRMB(&data);
        if (bGps) {
            s_vRMC(&data);
        }
        break;
    }
    // The counter advances even when output is disabled, so enabling it can start at any of the
    // four groups.
    s_nState = (s_nState + 1) % 4;
}
