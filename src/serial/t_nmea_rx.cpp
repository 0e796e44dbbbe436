// NMEA sentence reception and parsing: bytes of a port queue become
// sentences, and the sentences become database values at the write priority
// of the port's source.
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>

#include <sys/time.h>

#include "h_tick.h"
#include "l_mutex.h"
#include "l_queue.h"
#include "log_me.h"
#include "platform_dev.h"
#include "t_nmea_internal.h"
#include "t_nmea_remote.h"
#include "u_convert.h"
#include "version.h"

// Value-database writes in this file are (void): received values at the port's priority: a stronger source is
// meant to win (the owner rule picks the source); the next sentence writes again.

namespace {

// Checked sentences handled per wake, so that one busy port cannot hold the
// task; the rest stay queued.
constexpr int MAX_SENTENCES_PER_WAKE = 12;
constexpr U32 SAT_HOLD_MS = 3000;

// Per-source state kept between sentences (internal, external, network GPS).
struct SPEED_STATE {
    float afSpeed[10] = {};  // ring of speed samples, m/s
    U32 u32Count = 0;        // samples taken (counts up for ever)
    float fPrevCourse = 0;   // previous course, degrees
};
SPEED_STATE s_aSpeed[3];

struct HEADING_STATE {
    float afSample[5] = {};
    U32 u32Count = 0;
    float fPrevRaw = 0;
};
HEADING_STATE s_Heading;

struct SAT_HOLD {
    U32 u32TimeMs = 0;                  // last accepted GSV
    U32 u32Priority = P_DEFAULT_SETTING; // priority of its source
    bool bHeld = false;
};
SAT_HOLD s_aSatHold[2]; // GPS, GLONASS
BOOLEAN s_bFirstGNGSA = TRUE;
time_t s_tLastClockSet = 0;

SPEED_STATE *s_pSpeedState(GPS_SOURCE_ID eSource)
{
    switch (eSource) {
    case ID_INTERNAL_GPS: return &s_aSpeed[0];
    case ID_EXTERNAL_GPS: return &s_aSpeed[1];
    case ID_NETWORK_GPS: return &s_aSpeed[2];
    default: return nullptr;
    }
}

bool s_bIsHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

U8 s_u8Hex(char c)
{
    if (c <= '9') {
        return static_cast<U8>(c - '0');
    }
    return static_cast<U8>((c & ~0x20) - 'A' + 10);
}

// The next field, ended by a comma (cut in place). FALSE when no comma
// follows: the sentence's processing ends there.
bool s_bField(char **pp, char **ppField)
{
    char *pComma = std::strchr(*pp, ',');
    if (pComma == nullptr) {
        return false;
    }
    *pComma = '\0';
    *ppField = *pp;
    *pp = pComma + 1;
    return true;
}

// The last field: up to '*' (or the end of an unchecked sentence).
char *s_pcLastField(char **pp)
{
    char *pField = *pp;
    char *pStar = std::strchr(pField, '*');
    if (pStar != nullptr) {
        *pStar = '\0';
        *pp = pStar + 1;
    } else {
        *pp = pField + std::strlen(pField);
    }
    return pField;
}

// Number fields. An empty field reads as 0, as the receivers' own firmware
// reads it. "nan", "inf" and numbers beyond what the key holds are no valid
// values: strtod takes them, but written as they stand they would be junk
// in every readout and conversion after them, so such a field is refused
// and its key is left to expire.
bool s_bReal(const char *pc, double dLimit, double *pd)
{
    const double d = std::strtod(pc, nullptr);
    if (!(std::fabs(d) <= dLimit)) { // also refuses not-a-number
        return false;
    }
    *pd = d;
    return true;
}

// A value that fits a float key (a double converted from a field).
bool s_bFloat(double d, float *pf)
{
    if (!(std::fabs(d) <= static_cast<double>(FLT_MAX))) {
        return false;
    }
    *pf = static_cast<float>(d);
    return true;
}

bool s_bFloatField(const char *pc, float *pf)
{
    double d = 0;
    return s_bReal(pc, static_cast<double>(FLT_MAX), &d) && s_bFloat(d, pf);
}

// A field in a unit, converted to the database's internal unit.
bool s_bConvertedField(const char *pc, DATA_TYPE eType, UNIT_TYPE eUnit, float *pf)
{
    double d = 0;
    return s_bReal(pc, static_cast<double>(FLT_MAX), &d) && s_bFloat(dConvertToInternal(d, eType, eUnit), pf);
}

// An angle added to or taken from a heading (deviation, variation): at
// most one turn either way, so that one step of 360 brings the sum into
// [0, 360).
bool s_bAngleField(const char *pc, float *pf)
{
    double d = 0;
    return s_bReal(pc, 360.0, &d) && s_bFloat(d, pf);
}

// A course or heading as sent: 0 to 360. A negative one is no direction a
// receiver or compass reports; written as it stands it would be the
// heading every readout, bearing and alarm takes. 360 is north.
bool s_bDirectionField(const char *pc, float *pf)
{
    double d = 0;
    if (!s_bReal(pc, 360.0, &d) || d < 0.0) {
        return false;
    }
    *pf = d == 360.0 ? 0.0f : static_cast<float>(d);
    return true;
}

// A speed over ground as sent: no receiver reports one below 0, as no
// compass reports a negative heading. Written as it stands it would be shown
// ("-5.6 kph") and would turn every closing speed and time to go round.
bool s_bSpeedField(const char *pc, float *pf)
{
    float f = 0;
    if (!s_bConvertedField(pc, D_SPEED, U_KNOTS, &f) || f < 0.0f) {
        return false;
    }
    *pf = f + 0.0f; // "-0.0" is 0
    return true;
}

// An integer field within [llMin, llMax] (64 bits: a long is 32 on the
// board); strtoll's saturation counts as out of range.
bool s_bInteger(const char *pc, long long llMin, long long llMax, long long *pll)
{
    errno = 0;
    const long long ll = std::strtoll(pc, nullptr, 10);
    if (errno == ERANGE || ll < llMin || ll > llMax) {
        return false;
    }
    *pll = ll;
    return true;
}

bool s_bU32Field(const char *pc, U32 *pu)
{
    long long l = 0;
    if (!s_bInteger(pc, 0, UINT32_MAX, &l)) {
        return false;
    }
    *pu = static_cast<U32>(l);
    return true;
}

bool s_bS32Field(const char *pc, S32 *ps)
{
    long long l = 0;
    if (!s_bInteger(pc, INT32_MIN, INT32_MAX, &l)) {
        return false;
    }
    *ps = static_cast<S32>(l);
    return true;
}

// Values derived from fields (sums, averages) that leave the float range
// are not written either.
void s_vWriteFloat(const char *pcKey, float f, const NMEA_PORT_INFO *pPort, DATA_TYPE eType)
{
    if (!std::isfinite(f)) {
        return;
    }
    const FOURCHARID fcid = static_cast<FOURCHARID>(pcKey[0]) | static_cast<FOURCHARID>(pcKey[1]) << 8 |
                            static_cast<FOURCHARID>(pcKey[2]) << 16 | static_cast<FOURCHARID>(pcKey[3]) << 24;
    (void)H_DATABASE_bUpdateEverythingFloat(fcid, f, pPort->GPSWritePriority, eType, nullptr, NMEA_TIMEOUT_S);
}

void s_vWriteU32(FOURCHARID fcid, U32 u, U32 u32Priority, DATA_TYPE eType)
{
    (void)H_DATABASE_bUpdateEverythingU32(fcid, u, u32Priority, eType, nullptr, NMEA_TIMEOUT_S);
}

// --- GGA
// GGA from the dilution on: dilution, altitude, differential age and
// station.
void s_vParseGGAQuality(char *p, NMEA_PORT_INFO *pPort)
{
    char *pField = nullptr;
    if (!s_bField(&p, &pField)) {
        return;
    }
    float fHdop = 0;
    if (s_bFloatField(pField, &fHdop)) {
        s_vWriteFloat("IHDP", fHdop, pPort, D_FLOAT);
        float fError = 0;
        if ((pPort->eGPSType == GPS_TYPE_LEGACY || pPort->eSourceID == ID_NMEA2K_GPS) &&
            s_bFloat(static_cast<double>(fHdop) * 5.3, &fError)) {
            pPort->fPositionError = fError;
            s_vWriteFloat("IEPE", pPort->fPositionError, pPort, D_DISTANCE);
        }
    }
    if (!s_bField(&p, &pField)) {
        return;
    }
    float fAltitude = 0;
    if (s_bConvertedField(pField, D_DEPTH, U_METRES, &fAltitude)) {
        s_vWriteFloat("IALT", fAltitude, pPort, D_DEPTH);
    }
    for (int i = 0; i < 3; ++i) { // unit, geoid separation, unit
        if (!s_bField(&p, &pField)) {
            return;
        }
    }
    if (!s_bField(&p, &pField)) {
        return;
    }
    float fAge = 0;
    if (s_bFloatField(pField, &fAge)) {
        s_vWriteFloat("IDGA", fAge, pPort, D_FLOAT);
    }
    const bool bStar = std::strchr(p, '*') != nullptr;
    const char *pcStation = s_pcLastField(&p);
    U32 u32Station = 0;
    if (!bStar || s_bU32Field(pcStation, &u32Station)) {
        s_vWriteU32(FCID("IDGS"), u32Station, pPort->GPSWritePriority, D_UNSIGNED32);
    }
}

void s_vParseGGA(char *p, NMEA_PORT_INFO *pPort)
{
    char *pField = nullptr;
    if (!s_bField(&p, &pField)) { // time
        return;
    }
    if (!T_NMEA_bParseLatLon(&p, pPort->GPSWritePriority, nullptr, nullptr)) {
        // No fix: the position keys are left to expire. The stored last
        // position is not a live fix and is not written as one.
        pPort->u32PFI = 0;
        s_vWriteU32(FCID("IPFI"), 0, pPort->GPSWritePriority, D_UNSIGNED32);
        return;
    }
    if (!s_bField(&p, &pField)) {
        return;
    }
    U32 u32Quality = 0;
    if (!s_bU32Field(pField, &u32Quality)) {
        return;
    }
    if (u32Quality != pPort->u32PFI) {
        pPort->u32PFI = u32Quality;
        (void)H_DATABASE_bUpdateEverythingU32(FCID("UGPS"), 1, P_NORMAL, D_UNSIGNED32, nullptr, 0);
    }
    s_vWriteU32(FCID("IPFI"), u32Quality, pPort->GPSWritePriority, D_UNSIGNED32);
    if (!s_bField(&p, &pField)) {
        return;
    }
    U32 u32Sats = 0;
    if (s_bU32Field(pField, &u32Sats)) {
        if (u32Quality != 0 && u32Sats == 0) {
            u32Sats = 12;
        }
        s_vWriteU32(FCID("ISAN"), u32Sats, pPort->GPSWritePriority, D_UNSIGNED32);
    }
    s_vParseGGAQuality(p, pPort);
}

// --- RMC
bool s_bTwoDigits(const char *pc, int *pn)
{
    if (pc[0] < '0' || pc[0] > '9' || pc[1] < '0' || pc[1] > '9') {
        return false;
    }
    *pn = (pc[0] - '0') * 10 + (pc[1] - '0');
    return true;
}

void s_vPublishSpeedAndHeading(NMEA_PORT_INFO *pPort, float v, float k, bool bCourseValid, bool bAveraged)
{
    U32 u32Selected = ID_AUTO_SELECT;
    U32 u32InUse = ID_INVALID;
    (void)H_DATABASE_bFetchU32(FCID("SGPP"), &u32Selected, nullptr, nullptr);
    (void)H_DATABASE_bFetchU32(FCID("CGPS"), &u32InUse, nullptr, nullptr);
    bool bWriteSpeed = true;
    const bool bAveragedSource =
        (u32InUse == ID_INTERNAL_GPS || u32InUse == ID_EXTERNAL_GPS || u32InUse == ID_NETWORK_GPS) &&
        pPort->eGPSType != GPS_TYPE_UBLOX;
    if (bAveraged && bAveragedSource) {
        const SPEED_STATE *pState = s_pSpeedState(static_cast<GPS_SOURCE_ID>(u32InUse));
        bWriteSpeed = pState != nullptr && pState->u32Count % 2 == 0;
    }
    if (u32Selected != ID_AUTO_SELECT && pPort->GPSWritePriority > 3 && u32InUse == ID_INTERNAL_GPS) {
        bWriteSpeed = true;
    }
    if (bWriteSpeed) {
        s_vWriteFloat("ISOG", v, pPort, D_SPEED);
    }
    const float fThreshold = pPort->eSourceID == ID_EXTERNAL_GPS ? 0.09f : 0.12f;
    if (bCourseValid && v >= fThreshold) {
        s_vWriteFloat("IHDG", k, pPort, D_HEADING);
        return;
    }
    // Too slow for the course to mean anything, or no course at all: the
    // heading held stays. A course refused or not given is no heading: a
    // unit that holds none yet (or one gone stale) is left without one, not
    // given north as a valid heading.
    float fCurrent = 0;
    BOOLEAN bFresh = FALSE;
    if (H_DATABASE_bFetchFloat(FCID("IHDG"), &fCurrent, &bFresh, nullptr)) {
        if (bCourseValid || bFresh) {
            s_vWriteFloat("IHDG", fCurrent, pPort, D_HEADING);
        }
    } else if (bCourseValid) {
        s_vWriteFloat("IHDG", k, pPort, D_HEADING);
    }
}

// A time of day a receiver can send: second 60 is a leap second.
bool s_bTimeOfDay(int nHour, int nMinute, int nSecond)
{
    return nHour <= 23 && nMinute <= 59 && nSecond <= 60;
}

// A calendar date (full year). The calendar conversion would carry any day
// or month over into the next (month 99 is eight years on), and that time
// would set the unit's clock and age out every AIS target.
bool s_bDate(int nDay, int nMonth, int nYear)
{
    static const int anDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (nMonth < 1 || nMonth > 12 || nDay < 1 || nDay > anDays[nMonth - 1]) {
        return false;
    }
    const bool bLeap = nYear % 4 == 0 && (nYear % 100 != 0 || nYear % 400 == 0);
    return nMonth != 2 || nDay <= 28 || bLeap;
}


// Seconds since 1970 of an RMC date field "ddmmyy" and a time of day; false
// for a field that is no date, or a date that cannot be the time. Two-digit
// years 80-99 are 1980-1999, 00-79 2000-2079, as NMEA 0183 reads them.
bool s_bRmcTime(const char *pcDate, int nHour, int nMinute, int nSecond, time_t *ptUtc)
{
    int nDay = 0;
    int nMonth = 0;
    int nYear = 0;
    // Exactly six digits: a longer field is not a date whose first six
    // characters can be trusted.
    if (std::strlen(pcDate) != 6 || !s_bTwoDigits(pcDate, &nDay) || !s_bTwoDigits(pcDate + 2, &nMonth) ||
        !s_bTwoDigits(pcDate + 4, &nYear)) {
        return false;
    }
    nYear += nYear >= 80 ? 1900 : 2000;
    if (!s_bDate(nDay, nMonth, nYear)) {
        return false;
    }
    struct tm t = {};
    t.tm_mday = nDay;
    t.tm_mon = nMonth - 1;
    t.tm_year = nYear - 1900;
    t.tm_hour = nHour;
    t.tm_min = nMinute;
    t.tm_sec = nSecond;
    // GPS time is UTC: the conversion must not go through the local zone.
    // A receiver without the time yet sends its own default date, often the
    // GPS epoch 1980-01-06: a date before this software was built is such a
    // default, not the time, and taken it would set the clock decades back
    // and age out every AIS target. A year past a 32-bit time_t converts to
    // -1, and is refused with those.
    const time_t tUtc = timegm(&t);
    if (tUtc < static_cast<time_t>(VERSION_u32BuildDayUtc())) {
        return false;
    }
    *ptUtc = tUtc;
    return true;
}

void s_vRmcDate(const char *pcDate, int nHour, int nMinute, int nSecond, const NMEA_PORT_INFO *pPort)
{
    time_t tUtc = 0;
    if (!s_bRmcTime(pcDate, nHour, nMinute, nSecond, &tUtc)) {
        return;
    }
    const U32 u32Time = static_cast<U32>(tUtc);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("ITME"), u32Time, pPort->GPSWritePriority, D_DATETIME, nullptr,
                                          NMEA_TIMEOUT_S);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("IDTM"), u32Time, pPort->GPSWritePriority, D_DATETIME, nullptr,
                                          NMEA_TIMEOUT_S);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("STDB"), 1213461000, pPort->GPSWritePriority, D_DATETIME, nullptr,
                                          NMEA_TIMEOUT_S);
    // Targets heard while the GPS time ran ahead (a wrong date taken before
    // the right one came) would not age until that time came round again.
    T_NMEA_vAisAgeFrom(u32Time);
    if (std::labs(static_cast<long>(tUtc - s_tLastClockSet)) >= 3600) {
        s_tLastClockSet = tUtc;
        timeval tv = {tUtc, 0};
        // The platform sets the board's clock; on the PC it only logs the request.
        PLATFORM_nSetTimeOfDay(&tv);
    }
    if (T_NAV_bIsMyChartView(UNKNOWN_VIEW) || T_NAV_bIsMyBirdsEyeView(UNKNOWN_VIEW)) {
        L_SEMA_Signal(SEMA_VIEW_UPDATE);
    }
}

// A speed that is no value, or a negative one, leaves speed and heading to
// expire; the date after it is still taken.
void s_vRmcSpeedAndCourse(NMEA_PORT_INFO *pPort, const char *pcSog, const char *pcCog)
{
    float v = 0;
    if (!s_bSpeedField(pcSog, &v)) {
        return;
    }
    // A course that is no number, or no angle, is a course not given.
    char *pcEnd = nullptr;
    (void)std::strtod(pcCog, &pcEnd);
    float k = 0;
    const bool bCourseValid = s_bDirectionField(pcCog, &k) && (k > 0 || pcEnd != pcCog);
    bool bAveraged = false;
    SPEED_STATE *pState = s_pSpeedState(pPort->eSourceID);
    if (bCourseValid) {
        if (pState != nullptr && pPort->eGPSType != GPS_TYPE_UBLOX) {
            if (pPort->RMC_Lat == pPort->RMC_pre_Lat && pPort->RMC_Lon == pPort->RMC_pre_Lon) {
                k = pState->fPrevCourse;
                if (v <= 0.09f) {
                    v = 0;
                }
            }
            pState->afSpeed[pState->u32Count % 10] = v;
            ++pState->u32Count;
            pPort->RMC_pre_Lat = pPort->RMC_Lat;
            pPort->RMC_pre_Lon = pPort->RMC_Lon;
            pState->fPrevCourse = k;
            float fSum = 0;
            for (float f : pState->afSpeed) {
                fSum += f;
            }
            v = fSum * 0.1f;
            bAveraged = true;
        }
    } else if (pPort->eSourceID == ID_INTERNAL_GPS && v > 0.25f) {
        pPort->bCalculateCOG = TRUE;
        (void)H_DATABASE_bUpdateValueBoolean(FCID("SCCG"), TRUE, P_NORMAL);
    }
    if (!(pPort->eSourceID == ID_INTERNAL_GPS && pPort->bCalculateCOG && pPort->bReceivedVELNED)) {
        s_vPublishSpeedAndHeading(pPort, v, k, bCourseValid, bAveraged);
    }
}

void s_vParseRMC(char *p, NMEA_PORT_INFO *pPort)
{
    char *pcTime = nullptr;
    char *pcStatus = nullptr;
    if (!s_bField(&p, &pcTime) || !s_bField(&p, &pcStatus)) {
        return;
    }
    int nHour = 0;
    int nMinute = 0;
    int nSecond = 0;
    if (std::strlen(pcTime) < 6 || !s_bTwoDigits(pcTime, &nHour) || !s_bTwoDigits(pcTime + 2, &nMinute) ||
        !s_bTwoDigits(pcTime + 4, &nSecond) || pcStatus[0] != 'A') {
        return;
    }
    if (!T_NMEA_bParseLatLon(&p, pPort->GPSWritePriority, &pPort->RMC_Lat, &pPort->RMC_Lon)) {
        return;
    }
    char *pcSog = nullptr;
    char *pcCog = nullptr;
    if (!s_bField(&p, &pcSog) || !s_bField(&p, &pcCog)) {
        return;
    }
    s_vRmcSpeedAndCourse(pPort, pcSog, pcCog);
    // A time of day that cannot be leaves the clock alone; the fix it came
    // with is still a fix.
    char *pcDate = nullptr;
    if (s_bTimeOfDay(nHour, nMinute, nSecond) && s_bField(&p, &pcDate)) {
        s_vRmcDate(pcDate, nHour, nMinute, nSecond, pPort);
    }
}

// --- Headings
float s_fWrap360(float f)
{
    if (f >= 360.0f) {
        f -= 360.0f;
    } else if (f < 0.0f) {
        f += 360.0f;
    }
    return f;
}

float s_fMovingAverageHeading(float t)
{
    HEADING_STATE &h = s_Heading;
    float fOut = t;
    const float fRaw = t;
    if (h.u32Count < 5) {
        h.afSample[h.u32Count] = t;
    } else {
        const float fLast = h.afSample[(h.u32Count - 1) % 5];
        if (fLast - t > 180.0f) {
            t += 360.0f;
            if (h.fPrevRaw > 270.0f && fRaw < 90.0f && fLast > 360.0f) {
                for (float &f : h.afSample) {
                    f -= 360.0f;
                }
                t -= 360.0f;
            }
        } else if (fLast - t < -180.0f) {
            t -= 360.0f;
            if (h.fPrevRaw < 90.0f && fRaw > 270.0f && fLast < -270.0f) {
                for (float &f : h.afSample) {
                    f += 360.0f;
                }
                t += 360.0f;
            }
        }
        h.afSample[h.u32Count % 5] = t;
        float fSum = 0;
        for (float f : h.afSample) {
            fSum += f;
        }
        fOut = fSum * 0.2f;
    }
    ++h.u32Count;
    h.fPrevRaw = fRaw;
    return fOut;
}

void s_vParseHDG(char *p, NMEA_PORT_INFO *pPort)
{
    char *pField = nullptr;
    if (!s_bField(&p, &pField)) {
        return;
    }
    float h = 0;
    if (!s_bDirectionField(pField, &h)) {
        return;
    }
    S32 s32Offset = 0;
    if (H_DATABASE_bFetchS32(FCID("SCHO"), &s32Offset, nullptr, nullptr)) {
        h = s_fWrap360(h + static_cast<float>(s32Offset));
    }
    s_vWriteFloat("IHDM", h, pPort, D_HEADING);
    char *pcDev = nullptr;
    char *pcDevDir = nullptr;
    float fDeviation = 0;
    if (!s_bField(&p, &pcDev) || !s_bField(&p, &pcDevDir) || (pcDevDir[0] != 'E' && pcDevDir[0] != 'W') ||
        !s_bAngleField(pcDev, &fDeviation)) {
        return;
    }
    T_NMEA_State().fMagDeviation = fDeviation;
    T_NMEA_State().cMagDevDirection = pcDevDir[0];
    char *pcVar = nullptr;
    if (!s_bField(&p, &pcVar)) {
        return;
    }
    const char *pcVarDir = s_pcLastField(&p);
    if (pcVarDir[0] != 'E' && pcVarDir[0] != 'W') {
        return;
    }
    float v = 0;
    if (!s_bAngleField(pcVar, &v)) {
        return;
    }
    const float t = s_fWrap360(h + (pcVarDir[0] == 'W' ? -v : v));
    float fOut = s_fMovingAverageHeading(t);
    fOut = std::fmod(s_fWrap360(fOut), 360.0f);
    if (s_Heading.u32Count % 2 == 1) {
        s_vWriteFloat("IHDC", fOut, pPort, D_HEADING);
    }
}

void s_vParseSingleHeading(char *p, NMEA_PORT_INFO *pPort, const char *pcKey)
{
    char *pField = nullptr;
    if (!s_bField(&p, &pField)) {
        return;
    }
    float f = 0;
    if (s_bDirectionField(pField, &f)) {
        s_vWriteFloat(pcKey, f, pPort, D_HEADING);
    }
}

void s_vParseROT(char *p, NMEA_PORT_INFO *pPort)
{
    char *pcRate = nullptr;
    if (!s_bField(&p, &pcRate)) {
        return;
    }
    const char *pcStatus = s_pcLastField(&p);
    float fRate = 0;
    if (pcStatus[0] == 'A' && s_bFloatField(pcRate, &fRate)) {
        s_vWriteFloat("IROT", fRate, pPort, D_FLOAT);
    }
}

// --- Satellites
int *s_pnSatsInUse(NMEA_PORT_INFO *pPort)
{
    if (pPort->pnSatsInUse == nullptr) {
        pPort->pnSatsInUse = static_cast<int *>(std::calloc(NMEA_SATS_IN_USE, sizeof(int)));
    }
    return pPort->pnSatsInUse;
}

void s_vParseGSA(char *p, NMEA_PORT_INFO *pPort, bool bGN)
{
    char *pField = nullptr;
    if (!s_bField(&p, &pField) || !s_bField(&p, &pField)) { // mode, fix
        return;
    }
    int *pnSats = s_pnSatsInUse(pPort);
    if (pnSats == nullptr) {
        return;
    }
    const bool bFirst = !bGN || s_bFirstGNGSA;
    int nStart = 0;
    long long llFix = 0;
    if (bFirst && s_bInteger(pField, 0, 0xFFFF, &llFix)) {
        (void)H_DATABASE_bUpdateEverythingU32(FCID("IGSM"), static_cast<U32>(llFix), pPort->GPSWritePriority,
                                              D_UNSIGNED32, nullptr, NMEA_TIMEOUT_S);
    } else if (!bFirst) {
        nStart = 12;
        for (int i = 0; i < 12; ++i) {
            if (pnSats[i] == 0) {
                nStart = i;
                break;
            }
        }
    }
    for (int i = 0; i < 12; ++i) {
        if (!s_bField(&p, &pField)) {
            break;
        }
        // A satellite number that is no number counts as an empty field.
        long long llSat = 0;
        if (!s_bInteger(pField, 0, INT32_MAX, &llSat)) {
            llSat = 0;
        }
        if (bFirst) {
            pnSats[i] = static_cast<int>(llSat);
        } else if (nStart < 12 && pField[0] != '\0') {
            pnSats[nStart++] = static_cast<int>(llSat);
        }
    }
    if (bGN) {
        s_bFirstGNGSA = FALSE;
    }
}

} // namespace

FOURCHARID T_NMEA_fcidSatelliteChannel(int nChannel, bool bGlonass)
{
    const char c = static_cast<char>(nChannel <= 9 ? '0' + nChannel : 'A' + (nChannel - 10));
    return static_cast<FOURCHARID>('I') | static_cast<FOURCHARID>('S') << 8 |
           static_cast<FOURCHARID>(bGlonass ? 'B' : 'A') << 16 | static_cast<FOURCHARID>(static_cast<U8>(c)) << 24;
}

namespace {

// A GSV set has at most 9 messages of 4 satellites each; the channel keys
// cover the first 5 messages.
constexpr long long GSV_MAX_MESSAGES = 9;
constexpr long long GSV_MESSAGES_WITH_CHANNELS = 5;
constexpr int GSV_SATS_PER_MESSAGE = 4;
constexpr int GSV_CHANNELS = 20;

void s_vParseGSV(char *p, NMEA_PORT_INFO *pPort, bool bGlonass)
{
    char *pcTotal = nullptr;
    char *pcNumber = nullptr;
    char *pField = nullptr;
    if (!s_bField(&p, &pcTotal) || !s_bField(&p, &pcNumber) || !s_bField(&p, &pField)) {
        return;
    }
    // The counts are checked before any arithmetic on them: a total of 2^61
    // once made the clearing loop below overflow and run for ever.
    long long llTotal = 0;
    long long llNumber = 0;
    if (!s_bInteger(pcTotal, 1, GSV_MAX_MESSAGES, &llTotal) ||
        !s_bInteger(pcNumber, 1, GSV_MAX_MESSAGES, &llNumber)) {
        return;
    }
    SAT_HOLD &hold = s_aSatHold[bGlonass ? 1 : 0];
    const U32 u32Now = H_TICK_u32ReadFreeRunningTimerInMilliSeconds();
    if (!hold.bHeld || u32Now - hold.u32TimeMs > SAT_HOLD_MS) {
        hold.u32Priority = pPort->GPSWritePriority;
        hold.u32TimeMs = u32Now;
        hold.bHeld = true;
    } else if (static_cast<U32>(pPort->GPSWritePriority) > hold.u32Priority) {
        return;
    } else {
        hold.u32Priority = pPort->GPSWritePriority;
        hold.u32TimeMs = u32Now;
    }
    const int nNumber = static_cast<int>(llNumber);
    const int nTotal = static_cast<int>(llTotal);
    if (nNumber <= GSV_MESSAGES_WITH_CHANNELS) {
        for (int i = 0; i < GSV_SATS_PER_MESSAGE && *p != '\0' && *p != '*'; ++i) {
            T_NMEA_vParseSatelliteDetails(&p, (nNumber - 1) * GSV_SATS_PER_MESSAGE + 1 + i, pPort,
                                          bGlonass ? TRUE : FALSE);
        }
    }
    if (nNumber == nTotal) {
        for (int n = nTotal * GSV_SATS_PER_MESSAGE + 1; n <= GSV_CHANNELS; ++n) {
            (void)H_DATABASE_bUpdateEverythingU32(T_NMEA_fcidSatelliteChannel(n, bGlonass), 0, pPort->GPSWritePriority, D_SAT_DATA,
                                                  nullptr, NMEA_TIMEOUT_S);
        }
    }
}

// --- Receiver replies and restarts
// The compass's answer to a test command: its version (test 1) or its
// calibration data (test 5). A field that is no number leaves its key as it
// was.
void s_vParseCompassTestReply(char *p, const char *pcTest, const NMEA_PORT_INFO *pPort)
{
    struct FIELD {
        FOURCHARID fcid;
        enum { S32_FIELD, U32_FIELD, FLOAT_FIELD } eKind;
    };
    static constexpr FIELD s_aVersion[] = {
        {FCID("JCSV"), FIELD::S32_FIELD}, {FCID("JCHV"), FIELD::S32_FIELD}, {FCID("JCCB"), FIELD::U32_FIELD}};
    static constexpr FIELD s_aCalibration[] = {
        {FCID("JCZX"), FIELD::S32_FIELD}, {FCID("JCZY"), FIELD::S32_FIELD},   {FCID("JCZZ"), FIELD::S32_FIELD},
        {FCID("JCHX"), FIELD::S32_FIELD}, {FCID("JCHY"), FIELD::S32_FIELD},   {FCID("JCSX"), FIELD::FLOAT_FIELD},
        {FCID("JCSY"), FIELD::FLOAT_FIELD}};
    long long llTest = 0;
    if (!s_bInteger(pcTest, 1, 5, &llTest) || (llTest != TEST_SEND_VERSION && llTest != TEST_SEND_CAL_DATA)) {
        return;
    }
    const FIELD *pBegin = llTest == TEST_SEND_VERSION ? std::begin(s_aVersion) : std::begin(s_aCalibration);
    const FIELD *pEnd = llTest == TEST_SEND_VERSION ? std::end(s_aVersion) : std::end(s_aCalibration);
    constexpr U32 TEST_REPLY_TIMEOUT_S = 0;
    for (const FIELD *f = pBegin; f != pEnd; ++f) {
        char *pField = nullptr;
        const bool bLast = !s_bField(&p, &pField);
        if (bLast) {
            pField = s_pcLastField(&p);
        }
        S32 s32 = 0;
        U32 u32 = 0;
        float fl = 0.0F;
        switch (f->eKind) {
        case FIELD::S32_FIELD:
            if (s_bS32Field(pField, &s32)) {
                (void)H_DATABASE_bUpdateEverythingS32(f->fcid, s32, pPort->GPSWritePriority, D_UNKNOWN, nullptr,
                                                      TEST_REPLY_TIMEOUT_S);
            }
            break;
        case FIELD::U32_FIELD:
            if (s_bU32Field(pField, &u32)) {
                (void)H_DATABASE_bUpdateEverythingU32(f->fcid, u32, pPort->GPSWritePriority, D_UNKNOWN, nullptr,
                                                      TEST_REPLY_TIMEOUT_S);
            }
            break;
        case FIELD::FLOAT_FIELD:
            if (s_bFloatField(pField, &fl)) {
                (void)H_DATABASE_bUpdateEverythingFloat(f->fcid, fl, pPort->GPSWritePriority, D_UNKNOWN, nullptr,
                                                        TEST_REPLY_TIMEOUT_S);
            }
            break;
        }
        if (bLast) {
            return;
        }
    }
}

void s_vParseProprietaryQMX(char *p, NMEA_PORT_INFO *pPort, long lNumber)
{
    pPort->eGPSType = GPS_TYPE_COMPASS;
    if (pPort->pSerialInfo != nullptr) {
        T_NMEA_vLockBaud(pPort->pSerialInfo->u8Port);
    }
    char *pField = nullptr;
    if (lNumber == 160) {
        char *pcPitch = nullptr;
        if (!s_bField(&p, &pcPitch)) {
            return;
        }
        const char *pcRoll = s_pcLastField(&p);
        S32 s32Pitch = 0;
        S32 s32Roll = 0;
        if (s_bS32Field(pcPitch, &s32Pitch)) {
            (void)H_DATABASE_bUpdateEverythingS32(FCID("IPTH"), s32Pitch, pPort->GPSWritePriority, D_ELEVATION_ANGLE,
                                                  nullptr, NMEA_TIMEOUT_S);
        }
        if (s_bS32Field(pcRoll, &s32Roll)) {
            (void)H_DATABASE_bUpdateEverythingS32(FCID("IROL"), s32Roll, pPort->GPSWritePriority, D_ELEVATION_ANGLE,
                                                  nullptr, NMEA_TIMEOUT_S);
        }
    } else if (lNumber == 151 && s_bField(&p, &pField)) {
        s_vParseCompassTestReply(p, pField, pPort);
    }
    if (!T_NMEA_State().bCompassIdentified) {
        T_NMEA_State().bCompassIdentified = TRUE;
        T_NMEA_vUpdateNavCompassMenus();
        T_NMEA_vSendSentence(pPort, "$PQMX153,5*XX");
        T_NMEA_vRegisterCompassSuperUserItems();
    }
}

bool s_bIdIs(const char *pcId, const char *pcName)
{
    // Two-character talker, then the name, then nothing.
    return std::strlen(pcId) == 5 && std::strcmp(pcId + 2, pcName) == 0;
}

void s_vHandleAis(char *pSentence, const char *pcId, NMEA_PORT_INFO *pPort, bool *pbDone)
{
    NMEA_MODULE_STATE &st = T_NMEA_State();
    const bool bVDM = std::strlen(pcId) >= 5 && std::strncmp(pcId + 2, "VDM", 3) == 0;
    if (!st.bAisSeen) {
        T_NAV_vSetupAISMenuItems();
        st.bAisSeen = TRUE;
    }
    // The port carries AIS; it may carry the GPS as well, so its GGA and RMC
    // are still taken.
    pPort->bChannelIsAIS = TRUE;
    BOOLEAN bAisOn = FALSE;
    BOOLEAN bValid = FALSE;
    if (bVDM && H_DATABASE_bFetchBoolean(FCID("SAIS"), &bAisOn, &bValid, nullptr) && bValid && bAisOn) {
        U32 u32Time = 0;
        (void)H_DATABASE_bFetchU32(FCID("IDTM"), &u32Time, nullptr, nullptr);
        L_MUTEX_LockWait(RES_AIS_DATA);
        if (T_NMEA_u32DecodeAis(pSentence, u32Time) == AIS_SUCCESS) {
            T_NMEA_vCollisionPassLocked();
        }
        L_MUTEX_Unlock(RES_AIS_DATA);
    }
    *pbDone = true;
}

void s_vDispatch(char *p, const char *pcId, NMEA_PORT_INFO *pPort)
{
    if (s_bIdIs(pcId, "GGA")) {
        s_vParseGGA(p, pPort);
    } else if (s_bIdIs(pcId, "RMC")) {
        s_vParseRMC(p, pPort);
    } else if (s_bIdIs(pcId, "HDG")) {
        s_vParseHDG(p, pPort);
    } else if (s_bIdIs(pcId, "HDT")) {
        s_vParseSingleHeading(p, pPort, "IHDT");
    } else if (s_bIdIs(pcId, "HDM")) {
        s_vParseSingleHeading(p, pPort, "IHDM");
    } else if (s_bIdIs(pcId, "ROT")) {
        s_vParseROT(p, pPort);
    } else if (s_bIdIs(pcId, "GSA")) {
        s_vParseGSA(p, pPort, std::strncmp(pcId, "GN", 2) == 0);
    } else if (s_bIdIs(pcId, "GSV")) {
        s_vParseGSV(p, pPort, std::strncmp(pcId, "GL", 2) == 0);
    } else if (s_bIdIs(pcId, "TXT") || std::strcmp(pcId, "PEMT") == 0) {
        if (pPort->ePortType == NMEA_PORT_TYPE_SERIAL) {
            T_NMEA_vInitializeGPS(NMEA_RESET_HOT, pPort);
        }
    } else if (std::strncmp(pcId, "PUBX", 4) == 0) {
        pPort->eGPSType = GPS_TYPE_UBLOX;
    } else if (std::strncmp(pcId, "PSRF", 4) == 0) {
        if (!(pPort->eGPSType == GPS_TYPE_COMPASS && pPort->eState == NMEA_STATE_ONLINE)) {
            pPort->eGPSType = GPS_TYPE_NAVMAN;
        }
        if (pPort->eSourceID == ID_EXTERNAL_GPS && pPort->pSerialInfo != nullptr) {
            pPort->pSerialInfo->nNewBaudRate = 38400;
        }
    }
}

} // namespace

NMEA_RX_RESULT T_NMEA_eReceiveElement(RX_PARSE_INFO *pRx, U16 u16Element)
{
    const char c = static_cast<char>(u16Element & 0xFF);
    auto start = [pRx]() {
        pRx->eReceiveState = WAITING_STAR;
        pRx->nCharCount = 0;
        pRx->cRunningChecksum = 0;
    };
    if ((u16Element & 0x0F00) != 0) {
        pRx->eReceiveState = WAITING_DOLLAR;
        return NMEA_RX_MORE;
    }
    if (pRx->nCharCount > NMEA_SENTENCE_MAX - 1) {
        pRx->eReceiveState = WAITING_DOLLAR;
        if (c == '$' || c == '!') {
            start();
        }
        return NMEA_RX_MORE;
    }
    switch (pRx->eReceiveState) {
    case WAITING_DOLLAR:
        if (c == '$' || c == '!') {
            start();
        }
        return NMEA_RX_MORE;
    case WAITING_STAR:
        if (c == '\r') {
            pRx->sSentence[pRx->nCharCount] = '\0';
            pRx->eReceiveState = WAITING_DOLLAR;
            return NMEA_RX_UNCHECKED;
        }
        if (c == '*') {
            pRx->sSentence[pRx->nCharCount++] = c;
            pRx->eReceiveState = WAITING_CHECKSUM1;
        } else if (c == '$' || c == '!') {
            start();
        } else if (c >= 0x20 && c <= 0x7E && pRx->nCharCount <= NMEA_SENTENCE_MAX - 2) {
            pRx->sSentence[pRx->nCharCount++] = c;
            pRx->cRunningChecksum ^= static_cast<U8>(c);
        } else {
            pRx->eReceiveState = WAITING_DOLLAR;
        }
        return NMEA_RX_MORE;
    case WAITING_CHECKSUM1:
        // Room for the digit, the second digit and the terminator.
        if (!s_bIsHex(c) || pRx->nCharCount > NMEA_SENTENCE_MAX - 3) {
            pRx->eReceiveState = WAITING_DOLLAR;
            return NMEA_RX_MORE;
        }
        pRx->sSentence[pRx->nCharCount++] = c;
        pRx->cGivenChecksum = static_cast<U8>(s_u8Hex(c) * 16);
        pRx->eReceiveState = WAITING_CHECKSUM2;
        return NMEA_RX_MORE;
    case WAITING_CHECKSUM2:
        pRx->eReceiveState = WAITING_DOLLAR;
        if (!s_bIsHex(c)) {
            return NMEA_RX_MORE;
        }
        pRx->sSentence[pRx->nCharCount++] = c;
        pRx->sSentence[pRx->nCharCount] = '\0';
        pRx->cGivenChecksum = static_cast<U8>(pRx->cGivenChecksum + s_u8Hex(c));
        return pRx->cGivenChecksum == pRx->cRunningChecksum ? NMEA_RX_CHECKED : NMEA_RX_MORE;
    }
    pRx->eReceiveState = WAITING_DOLLAR;
    return NMEA_RX_MORE;
}

void T_NMEA_vHandleReceive(BOOLEAN bIgnoreInput, NMEA_PORT_INFO *pPort)
{
    if (pPort == nullptr || pPort->pSerialInfo == nullptr) {
        return;
    }
    const QUEUE queue = pPort->pSerialInfo->RxDataQueue;
    const U32 u32State = T_NMEA_State().u32SystemState;
    U16 u16Element = 0;
    if (bIgnoreInput && u32State != STATE_SIMULATION) {
        while (L_QUEUE_Get(queue, &u16Element) == 0) {
        }
        return;
    }
    if (pPort->pRxParseInfo == nullptr) {
        pPort->pRxParseInfo = static_cast<RX_PARSE_INFO *>(std::calloc(1, sizeof(RX_PARSE_INFO)));
        if (pPort->pRxParseInfo == nullptr) {
            return;
        }
    }
    pPort->bDataReceived = TRUE;
    RX_PARSE_INFO *pRx = pPort->pRxParseInfo;
    int nChecked = 0;
    while (L_QUEUE_Get(queue, &u16Element) == 0) {
        const NMEA_RX_RESULT e = T_NMEA_eReceiveElement(pRx, u16Element);
        if (e == NMEA_RX_MORE) {
            continue;
        }
        const bool bOnlyMark = u32State == STATE_SIMULATION || (e == NMEA_RX_UNCHECKED && u32State == STATE_POINT_OF_SALE);
        if (bOnlyMark) {
            pPort->bSentenceReceived = TRUE;
        } else {
            T_NMEA_vParseSentence(pRx->sSentence, pPort);
        }
        if (e == NMEA_RX_CHECKED && ++nChecked >= MAX_SENTENCES_PER_WAKE) {
            // The rest waits for the next wake: signal it now, so that it
            // does not wait for the next byte to arrive.
            if (L_QUEUE_Inquire(queue) > 0) {
                L_SEMA_Signal(queue == Q_RECEIVE_UART2 ? SEMA_QUEUE_RX2 : SEMA_QUEUE_RX3);
            }
            return;
        }
    }
}

void T_NMEA_vParseSentence(char *pSentence, NMEA_PORT_INFO *pPort)
{
    if (pSentence == nullptr || pPort == nullptr) {
        return;
    }
    char acCopy[NMEA_SENTENCE_MAX + 1];
    std::snprintf(acCopy, sizeof acCopy, "%s", pSentence);
    char *pComma = std::strchr(acCopy, ',');
    if (pComma != nullptr) {
        *pComma = '\0';
    }
    if (T_NMEA_bParseBluetoothRemote(pSentence) != FALSE) {
        return; // the remote dongle's traffic (t_nmea_remote.cpp)
    }
    pPort->bSentenceReceived = TRUE;
    const bool bAisId = std::strlen(acCopy) >= 5 &&
                        (std::strncmp(acCopy + 2, "VDM", 3) == 0 || std::strncmp(acCopy + 2, "VDO", 3) == 0 ||
                         std::strncmp(acCopy + 2, "BBM", 3) == 0 || std::strncmp(acCopy + 2, "ABM", 3) == 0);
    if (bAisId || std::strncmp(acCopy, "PSMT", 4) == 0) {
        bool bDone = false;
        s_vHandleAis(pSentence, acCopy, pPort, &bDone);
        if (bDone) {
            return;
        }
    }
    char *p = std::strchr(pSentence, ',');
    if (p == nullptr) {
        return;
    }
    *p++ = '\0';
    const char *pcId = pSentence;
    if (std::strncmp(pcId, "PQMX", 4) == 0) {
        const long lNumber = std::strtol(pcId + 4, nullptr, 10);
        if (lNumber != 151 && lNumber != 160) {
            return;
        }
        s_vParseProprietaryQMX(p, pPort, lNumber);
    } else {
        s_vDispatch(p, pcId, pPort);
    }
    T_NMEA_vGPSDetected(pPort);
}

void T_NMEA_vParseSatelliteDetails(char **ppSentence, int nChannel, NMEA_PORT_INFO *pPort, BOOLEAN bGlonass)
{
    // Satellite number, elevation, azimuth, SNR, each within its range, or
    // the satellite packs as none. Missing trailing fields read as 0.
    static constexpr long long s_allLimit[4] = {99, 90, 359, 99};
    long long alValue[4] = {};
    bool bValid = true;
    for (int i = 0; i < 4; ++i) {
        char *pField = nullptr;
        const bool bLast = !s_bField(ppSentence, &pField);
        if (bLast) {
            pField = s_pcLastField(ppSentence);
        }
        bValid = s_bInteger(pField, 0, s_allLimit[i], &alValue[i]) && bValid;
        if (bLast) {
            break;
        }
    }
    const long long sv = alValue[0];
    U32 u32Packed = 0;
    if (bValid) {
        u32Packed = static_cast<U32>(sv) | static_cast<U32>(alValue[1]) << 8 | static_cast<U32>(alValue[2]) << 15 |
                    static_cast<U32>(alValue[3]) << 24;
        const int *pnSats = pPort->pnSatsInUse;
        for (int i = 0; pnSats != nullptr && sv != 0 && i < NMEA_SATS_IN_USE && pnSats[i] != 0; ++i) {
            if (pnSats[i] == sv) {
                u32Packed |= 0x80000000u;
                break;
            }
        }
    }
    if (nChannel < 1 || nChannel > 20) {
        return;
    }
    (void)H_DATABASE_bUpdateEverythingU32(T_NMEA_fcidSatelliteChannel(nChannel, bGlonass != FALSE), u32Packed,
                                          static_cast<U32>(pPort->eSourceID), D_SAT_DATA, nullptr, NMEA_TIMEOUT_S);
}
