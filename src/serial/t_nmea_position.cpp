// Position intake and fix readouts: the latitude and longitude fields of a
// sentence become the own-ship position in Mercator metres, published at the
// source's write priority.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "lang_text.h"
#include "nv_conv.h"
#include "t_nmea_internal.h"
#include "u_datum.h"
#include "u_geomag.h"
#include "u_lang.h"
#include "u_nav_fix.h"

// Value-database writes in this file are (void): position readouts at the source's priority: a stronger source
// is meant to win (the owner rule picks the GPS); the next fix writes again.

namespace {

// Turns the text of a position into degrees, checks it and publishes the fix with everything
// derived from it, then offers readouts of heading, fix type and receiver. T_NMEA_bParseLatLon
// cuts four fields out of the sentence and hands the signed result to T_NMEA_bUpdateLatLon, which
// can also be called directly with a ready position. The database is the link between the halves:
// the readout functions take their inputs from its keys rather than from variables here.
float s_fMagVar = 0.0f;   // last magnetic variation, degrees
// The address of this object is what is published, so it needs static storage; a later fix
// rewrites it in place.
POSITION s_CurPos = {};   // last position in the user's datum; published as "IPOS"

// Degrees and minutes: nDegreeDigits digits of degrees, then minutes.
bool s_bAngle(const char *pcField, int nDegreeDigits, double *pdDegrees)
{
    // The digit count sets where minutes begin: "4830.75" with 2 gives 48 + 30.75 / 60 = 48.5125.
    // An empty field or one with degrees alone fails the length test.
    const int nLen = static_cast<int>(std::strlen(pcField));
    if (nLen <= nDegreeDigits) {
        return false;
    }
    int nDegrees = 0;
    for (int i = 0; i < nDegreeDigits; ++i) {
        if (pcField[i] < '0' || pcField[i] > '9') {
            return false;
        }
        nDegrees = nDegrees * 10 + (pcField[i] - '0');
    }
    char *pcEnd = nullptr;
    const double dMinutes = std::strtod(pcField + nDegreeDigits, &pcEnd);
    // An unmoved end pointer means no number was found. The finite test is needed because strtod
    // also accepts "nan" and "inf", and NaN would pass both range comparisons.
    if (pcEnd == pcField + nDegreeDigits || !std::isfinite(dMinutes) || dMinutes < 0 || dMinutes >= 60) {
        return false;
    }
    *pdDegrees = nDegrees + dMinutes / 60.0;
    return true;
}

// Ends the field by overwriting its comma, so the sentence must be writable. An empty field
// succeeds as "", but text without a following comma fails and leaves the cursor where it was.
bool s_bTakeField(char **pp, char **ppField)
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

} // namespace

// Consumes latitude, N/S, longitude and E/W, leaving *ppSentence at the text after the fourth
// comma. The cursor stays advanced even when a field is then rejected, and the separators are gone
// from the buffer.
BOOLEAN T_NMEA_bParseLatLon(char **ppSentence, ITEM_PRIORITY priority, double *pdLat, double *pdLon)
{
    // The time is used just for the magnetic variation, so a failed fetch does not reject the
    // position.
    U32 u32Time = 0;
    (void)H_DATABASE_bFetchU32(FCID("IDTM"), &u32Time, nullptr, nullptr);
    char *pcLat = nullptr;
    char *pcNS = nullptr;
    char *pcLon = nullptr;
    char *pcEW = nullptr;
    if (!s_bTakeField(ppSentence, &pcLat) || !s_bTakeField(ppSentence, &pcNS) ||
        !s_bTakeField(ppSentence, &pcLon) || !s_bTakeField(ppSentence, &pcEW)) {
        return FALSE;
    }
    POSITION pos = {};
    if (!s_bAngle(pcLat, 2, &pos.lat) || !s_bAngle(pcLon, 3, &pos.lon)) {
        return FALSE;
    }
    if (pcNS[0] == 'S') {
        pos.lat = -pos.lat;
    } else if (pcNS[0] != 'N') {
        return FALSE;
    }
    if (pcEW[0] == 'W') {
        pos.lon = -pos.lon;
    } else if (pcEW[0] != 'E') {
        return FALSE;
    }
    // The optional outputs are set before the update, so they hold the parsed position even if the
    // update refuses it. A parse failure leaves them untouched.
    if (pdLat != nullptr) {
        *pdLat = pos.lat;
    }
    if (pdLon != nullptr) {
        *pdLon = pos.lon;
    }
    return T_NMEA_bUpdateLatLon(&pos, u32Time, priority);
}

BOOLEAN T_NMEA_bUpdateLatLon(const POSITION *pNewPos, U32 u32TimeOfPos, ITEM_PRIORITY priority)
{
    // A latitude between 79.9 and 80 degrees converts to metres but not back
    // (the northing limit is 79.9's): every bearing and distance from such a
    // fix would be worked from latitude 0, so it is refused as one beyond 80.
    POINT mm = {};
    POSITION back = {};
    // Both conversions run before the first write, so a refused position changes nothing in the
    // database.
    if (nv_DegrToMeter(pNewPos, &mm) != NV_SUCCESS || nv_MeterToDegr(&mm, &back) != NV_SUCCESS) {
        return FALSE;
    }
    // The fix expires after NMEA_TIMEOUT_S, whereas the "SLAT" and "SLON" copies below have no
    // timeout and outlast a lost signal.
    U_NAV_vUpdateBoatFix(mm.y, mm.x, priority, NMEA_TIMEOUT_S);
    (void)H_DATABASE_bUpdateEverythingS32(FCID("SLAT"), mm.y, priority, D_POSITION_LAT_MM, nullptr, DB_TIMEOUT_NEVER);
    (void)H_DATABASE_bUpdateEverythingS32(FCID("SLON"), mm.x, priority, D_POSITION_LON_MM, nullptr, DB_TIMEOUT_NEVER);
    s_fMagVar = static_cast<float>(dMagneticVariation(0.0, pNewPos->lat, pNewPos->lon, u32TimeOfPos));
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("IMGV"), s_fMagVar, priority, D_FLOAT, nullptr, NMEA_TIMEOUT_S);
    U32 u32Datum = 0;
    // Without a datum setting these readouts are skipped, but the fix itself is already stored and
    // the result is still TRUE.
    if (H_DATABASE_bFetchU32(FCID("SDTM"), &u32Datum, nullptr, nullptr)) {
        double dLat = 0;
        double dLon = 0;
        WGS84_2_Datum(pNewPos->lat, pNewPos->lon, &dLat, &dLon, static_cast<DATUM_PLANE>(u32Datum));
        (void)H_DATABASE_bUpdateEverythingFloat(FCID("ILTD"), static_cast<float>(dLat), priority, D_POSITION_LAT, nullptr,
                                                NMEA_TIMEOUT_S);
        (void)H_DATABASE_bUpdateEverythingFloat(FCID("ILND"), static_cast<float>(dLon), priority, D_POSITION_LON, nullptr,
                                                NMEA_TIMEOUT_S);
        s_CurPos.lat = dLat;
        s_CurPos.lon = dLon;
        (void)H_DATABASE_bUpdateEverythingVoidPointer(FCID("IPOS"), &s_CurPos, priority, D_POINTER, nullptr,
                                                      NMEA_TIMEOUT_S);
    }
    return TRUE;
}

// Takes the course as heading only when it is valid and the speed is at least 0.25; otherwise the
// stored heading is held, even a stale one. At speed 0.1 with course 200 and a stored 90 the
// result is 90. With nothing stored, the course is used anyway. Writing the held value back renews
// its timeout.
float T_NMEA_fUpdateHeading(BOOLEAN bCOGValid, float fCourse, float fSpeed, ITEM_PRIORITY priority)
{
    float fHeading = fCourse;
    if (!(bCOGValid && fSpeed >= 0.25f)) {
        float fCurrent = 0;
        if (H_DATABASE_bFetchFloat(FCID("IHDG"), &fCurrent, nullptr, nullptr)) {
            fHeading = fCurrent;
        }
    }
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("IHDG"), fHeading, priority, D_HEADING, nullptr, NMEA_TIMEOUT_S);
    return fHeading;
}

GPSFixType T_NMEA_pFixTypeEnum()
{
    U32 u32Mode = 0;
    U32 u32Pfi = 0;
    BOOLEAN bModeValid = FALSE;
    BOOLEAN bPfiValid = FALSE;
    // Both values must be present and valid; mode 1 or indicator 0 means no fix.
    if (!H_DATABASE_bFetchU32(FCID("IGSM"), &u32Mode, &bModeValid, nullptr) || !bModeValid || u32Mode == 1 ||
        !H_DATABASE_bFetchU32(FCID("IPFI"), &u32Pfi, &bPfiValid, nullptr) || !bPfiValid || u32Pfi == 0) {
        return GPS_FIXTYPE_NONE;
    }
    // Tested before the mode, so indicator 2 with mode 3 reports enhanced, not 3D.
    if (u32Pfi != 1) {
        return GPS_FIXTYPE_ENHANCED;
    }
    return u32Mode == 2 ? GPS_FIXTYPE_2D : u32Mode == 3 ? GPS_FIXTYPE_3D : GPS_FIXTYPE_UNKNOWN;
}

const char *const *T_NMEA_pFixTypeFromEnum(GPSFixType eType)
{
    if (eType == GPS_FIXTYPE_UNKNOWN) {
        return No_Fix;
    }
    return eType == GPS_FIXTYPE_NONE ? Fix : Enhanced;
}

// Returns a table of texts, one per language, for the caller to index. Unlike T_NMEA_pFixTypeEnum
// it also accepts a valid "GPSC" in place of the mode.
const char *const *T_NMEA_pFixType()
{
    U32 u32Mode = 0;
    U32 u32Pfi = 0;
    U32 u32Gpsc = 0;
    BOOLEAN bModeValid = FALSE;
    BOOLEAN bPfiValid = FALSE;
    BOOLEAN bGpscValid = FALSE;
    const bool bMode = H_DATABASE_bFetchU32(FCID("IGSM"), &u32Mode, &bModeValid, nullptr);
    const bool bPfi = H_DATABASE_bFetchU32(FCID("IPFI"), &u32Pfi, &bPfiValid, nullptr);
    const bool bGpsc = H_DATABASE_bFetchU32(FCID("GPSC"), &u32Gpsc, &bGpscValid, nullptr);
    // A valid fix indicator is required on either path.
    const bool bJudged = (bMode && bPfi && bModeValid && bPfiValid) || (bPfi && bGpsc && bPfiValid && bGpscValid);
    if (!bJudged || u32Pfi == 0) {
        return No_Fix;
    }
    if (u32Pfi != 1) {
        return Enhanced;
    }
    // Reached when "GPSC" alone vouched for the fix, so the dimension can't be told.
    if (!bMode) {
        return Unknown;
    }
    return u32Mode == 2 ? Fix_2D : u32Mode == 3 ? Fix_3D : Unknown;
}

// Returns text in the current language, or null when "CGPS" can't be fetched, which callers must
// handle. Sources other than the listed ones give the Auto text.
const char *T_NMEA_pGPSSource()
{
    U32 u32Source = 0;
    if (!H_DATABASE_bFetchU32(FCID("CGPS"), &u32Source, nullptr, nullptr)) {
        return nullptr;
    }
    const char *const *ppcText = Auto;
    if (u32Source == ID_EXTERNAL_GPS || u32Source == ID_EXTERNAL_AIS || u32Source == ID_EXTERNAL_AIS2) {
        ppcText = Local_External_GPS_Receiver;
    } else if (u32Source == ID_INTERNAL_GPS) {
        ppcText = Local_Internal_GPS_Receiver;
    }
    return ppcText[nCurrentLanguage()];
}
