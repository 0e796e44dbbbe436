// The NMEA task's side of the AIS target table: the decode into the
// navigation model's table, and the ship-type texts.
#include "t_nmea_ais.h"

#include "ais_exe.h"
#include "ais_target.h"
#include "l_mutex.h"
#include "lang_text.h"
#include "t_nmea_internal.h"
#include "u_wstring.h"

namespace {

void s_vTellRemoved(ULONG ulMmsi, unsigned uIndex)
{
    T_NAV_vDeleteTargetListIndex(ulMmsi, static_cast<int>(uIndex));
}

} // namespace

void T_NMEA_vResetAisTable()
{
    L_MUTEX_Hold lock(RES_AIS_DATA);
    T_NAV_vResetAisTable();
    ais_vResetAssembly();
    ais_vSetRemoveHook(s_vTellRemoved);
}

U32 T_NMEA_u32DecodeAis(char *pcSentence, U32 u32Time)
{
    unsigned uCount = 0;
    unsigned uNumber = 0;
    unsigned long ulTime = u32Time;
    return ais_DecodeVDM(T_NAV_pAisTable(), &uCount, &uNumber, pcSentence, &ulTime);
}

void T_NMEA_vAisAgeFrom(U32 u32Now)
{
    L_MUTEX_Hold lock(RES_AIS_DATA);
    ais_vAgeFrom(T_NAV_pAisTable(), u32Now);
}

namespace {

// The ship-type codes of AIS messages 5, 19 and 24 by range, with their
// texts; codes in no range (0-19, 51, 100 and above) have none.
struct SHIP_TYPE_RANGE {
    U8 u8First;                         // first code of the range
    U8 u8Last;                          // last code, inclusive
    const ARRAY_OF_STRING_PTRS *pText;  // its text in every language
};
const SHIP_TYPE_RANGE s_aShipTypes[] = {
    {20, 29, &Wing_In_Ground},   {30, 30, &Fishing},         {31, 32, &Towing},
    {33, 33, &Dredger},          {34, 34, &Dive_Vessel},     {35, 35, &Millitary},
    {36, 36, &Sailing},          {37, 37, &Passenger},       {38, 39, &Reserved},
    {40, 49, &High_Speed_Craft}, {50, 50, &Pilot_Vessel},    {52, 52, &Tugs},
    {53, 53, &Port_Tenders},     {54, 54, &Vessel_With_Antipollution},
    {55, 55, &Law_Enforcement},  {56, 57, &Spare_For_Assignment},
    {58, 58, &Medical_Transport}, {59, 59, &RR_Resolution_N18},
    {60, 69, &Passenger},        {70, 79, &Cargo},           {80, 89, &Tanker},
    {90, 99, &Unknown},
};

} // namespace

void T_NMEA_vGetShipTypeStr(ULONG nShipType, U32 nLang, char *pShipTypeStr)
{
    // A language the unit does not have reads as English, as texts missing
    // in a language do.
    const U32 u32Lang = nLang < NUMBER_OF_LANGUAGES ? nLang : 0;
    for (const SHIP_TYPE_RANGE &r : s_aShipTypes) {
        if (nShipType >= r.u8First && nShipType <= r.u8Last) {
            U_WSTRING_vw_strncpy(pShipTypeStr, (*r.pText)[u32Lang], 0, FALSE);
            return;
        }
    }
    U_WSTRING_vw_strncpy(pShipTypeStr, " ", 0, FALSE);
}
