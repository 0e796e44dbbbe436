// Entry functions of the AIS decoder and the table of targets kept in
// MMSI order.
#include "ais_exe.h"

#include <cmath>
#include <cstring>

#include "AIS_Manager.h"
#include "h_memory.h"
#include "nv_appwd.h"
#include "nv_calc.h"
#include "nv_distn.h"
#include "ut_copy.h"

namespace {

// The one decoder of the process: its assemblies span sentences. Only the
// NMEA task decodes, inside RES_AIS_DATA.
ais_manager::AISManager &s_Manager()
{
    static ais_manager::AISManager s_manager;
    return s_manager;
}

AIS_REMOVE_HOOK s_pfnRemoveHook = nullptr;

void s_vDestroy(AISMessage *pMsg)
{
    if (pMsg != nullptr) {
        pMsg->~AISMessage();
        H_MEMORY_vFree(pMsg);
    }
}

void s_vMoveEntry(ais_DeviceInfo &dest, const ais_DeviceInfo &src)
{
    (void)ais_CopyTarget(&dest.aisInfo, &src.aisInfo);
    dest.ReceiveLastTime = src.ReceiveLastTime;
    dest.bAisAlarmActive = src.bAisAlarmActive;
    dest.bAisAlarmCleared = src.bAisAlarmCleared;
}

// Parts 2 and 3 of a static data report (type 24) are reserved: they carry
// no field, so a vessel first heard through one would be a target with
// neither position nor name. They only ever update a known target.
bool s_bMakesTarget(const AISMessage &msg)
{
    return msg.MessageType != 24 || msg.PartNumber <= 1;
}

} // namespace

void ais_vSetRemoveHook(AIS_REMOVE_HOOK pfnHook)
{
    s_pfnRemoveHook = pfnHook;
}

void ais_vResetAssembly()
{
    s_Manager().vResetAssemblies();
}

U32 ais_DecodeVDM(AISPOOL *pPool, unsigned *puCount, unsigned *puNumber, char *pcSentence, unsigned long *pulTime)
{
    aisTargetINFO rec;
    std::memset(&rec, 0, sizeof(rec));
    aisDataVDM data;
    std::memset(&data, 0, sizeof(data));
    unsigned uCount = 0;
    unsigned uNumber = 0;
    const U32 u32Status = s_Manager().ais_DecodeSentence(pcSentence, uCount, uNumber, data);
    if (data.FragmentCount != 0 && data.FragmentNumber != 0 && u32Status == AIS_SUCCESS) {
        *puCount = uCount;
        *puNumber = uNumber;
    }
    if (u32Status != AIS_SUCCESS) {
        s_vDestroy(data.pMessage);
        return u32Status;
    }
    if (data.pMessage == nullptr) {
        return AIS_SUCCESS;
    }
    if (data.FragmentCount != data.FragmentNumber) {
        s_vDestroy(data.pMessage);
        return AIS_SUCCESS;
    }
    U32 u32Result = s_Manager().DecodeData(data.pMessage, rec);
    if (u32Result == AIS_SUCCESS) {
        rec.validTarget = TRUE;
        const unsigned long ulTime = pulTime != nullptr ? *pulTime : 0;
        unsigned i = 0;
        for (; i < pPool->NumOfTargets; ++i) {
            ais_DeviceInfo &e = pPool->TargetStruct[i];
            if (e.aisInfo.validityFlag[MMSI_FLAG_INDEX] != FALSE && e.aisInfo.MMSI == rec.MMSI) {
                (void)s_Manager().UpdateData(static_cast<int>(data.pMessage->MessageType),
                                             static_cast<int>(data.pMessage->PartNumber), rec, e.aisInfo);
                e.ReceiveLastTime = static_cast<UT_TIMEOFS>(ulTime);
                break;
            }
        }
        if (i == pPool->NumOfTargets) {
            u32Result = s_bMakesTarget(*data.pMessage) ? ais_InsertTarget(pPool, &rec, ulTime) : AIS_ERR_FORM;
        }
    }
    s_vDestroy(data.pMessage);
    return u32Result;
}

U32 ais_MsgCheck(char *pcSentence, enCode_ais *peCode)
{
    ais_manager::AISManager mgr;
    enCode_ais eCode = AIS_CODE_NONE;
    U32 u32Status = mgr.ais_MsgCheck(pcSentence, eCode);
    if (u32Status == AIS_ERR_CHECKSUM) {
        char *pcPayload = nullptr;
        const U32 u32Find = mgr.ais_GetEncaplsulatedString(pcSentence, pcPayload);
        if (u32Find != AIS_SUCCESS) {
            u32Status = u32Find;
        } else {
            // Some receivers send '?' for a character they could not read
            // but sum the '<' it stands for.
            bool bReplaced = false;
            for (char *p = pcPayload; *p != '\0' && *p != ',' && *p != '\n'; ++p) {
                if (*p == '?') {
                    *p = '<';
                    bReplaced = true;
                }
            }
            if (bReplaced) {
                u32Status = mgr.ais_MsgCheck(pcSentence, eCode);
                if (u32Status == AIS_NO_CHECKSUM) {
                    u32Status = AIS_SUCCESS;
                }
            }
        }
    }
    if (peCode != nullptr) {
        *peCode = eCode;
    }
    return u32Status;
}

U32 ais_DecodeABM(AISPOOL *, unsigned *puCount, unsigned *puNumber, char *pcSentence, unsigned long *)
{
    aisDataABM data;
    return s_Manager().ais_DecodeSentence(pcSentence, *puCount, *puNumber, data);
}

U32 ais_DecodeBBM(AISPOOL *, unsigned *puCount, unsigned *puNumber, char *pcSentence)
{
    aisDataBBM data;
    return s_Manager().ais_DecodeSentence(pcSentence, *puCount, *puNumber, data);
}

U32 ais_InitStruct(AISPOOL *pPool)
{
    pPool->NumOfTargets = 0;
    for (ais_DeviceInfo &e : pPool->TargetStruct) {
        e.ReceiveLastTime = 0;
        e.bAisAlarmActive = FALSE;
        e.bAisAlarmCleared = FALSE;
        // sAlarmString stays as it is.
        aisTargetINFO &t = e.aisInfo;
        std::memset(&t, 0, sizeof(t));
        t.NavStatus = NAV_STATUS_NOT_DEFINED;
        t.PosAccuracy = LOWER_TEN_METERS;
    }
    return AIS_SUCCESS;
}

U32 ais_ResetABM(AISPOOL *pPool, unsigned int *, unsigned int *, char *)
{
    return ais_InitStruct(pPool);
}

U32 ais_CopyTarget(aisTargetINFO *pDest, const aisTargetINFO *pSrc)
{
    if (pSrc->validTarget == FALSE) {
        pDest->validTarget = FALSE;
        return AIS_SUCCESS;
    }
    // Texts up to their NUL; the record's arrays always hold one.
    UCHAR acName[sizeof(pDest->Name)];
    UCHAR acCall[sizeof(pDest->CallSign)];
    UCHAR acDest[sizeof(pDest->Destination)];
    std::memcpy(acName, pDest->Name, sizeof(acName));
    std::memcpy(acCall, pDest->CallSign, sizeof(acCall));
    std::memcpy(acDest, pDest->Destination, sizeof(acDest));
    *pDest = *pSrc;
    std::memcpy(pDest->Name, acName, sizeof(acName));
    std::memcpy(pDest->CallSign, acCall, sizeof(acCall));
    std::memcpy(pDest->Destination, acDest, sizeof(acDest));
    ut_strcpy(reinterpret_cast<char *>(pDest->Name), reinterpret_cast<const char *>(pSrc->Name));
    ut_strcpy(reinterpret_cast<char *>(pDest->CallSign), reinterpret_cast<const char *>(pSrc->CallSign));
    ut_strcpy(reinterpret_cast<char *>(pDest->Destination), reinterpret_cast<const char *>(pSrc->Destination));
    pDest->validTarget = TRUE;
    return AIS_SUCCESS;
}

U32 ais_CopyData(const AISPOOL *pSrc, AISPOOL *pDest)
{
    for (unsigned i = 0; i < AIS_MAX_TARGETS; ++i) {
        s_vMoveEntry(pDest->TargetStruct[i], pSrc->TargetStruct[i]);
        std::memcpy(pDest->TargetStruct[i].sAlarmString, pSrc->TargetStruct[i].sAlarmString,
                    sizeof(pDest->TargetStruct[i].sAlarmString));
    }
    pDest->NumOfTargets = pSrc->NumOfTargets;
    return AIS_SUCCESS;
}

void ais_RemoveTarget(AISPOOL *pPool, unsigned uIndex)
{
    if (uIndex >= pPool->NumOfTargets) {
        return; // nothing is there
    }
    for (unsigned i = uIndex; i + 1 < pPool->NumOfTargets; ++i) {
        s_vMoveEntry(pPool->TargetStruct[i], pPool->TargetStruct[i + 1]);
    }
    pPool->TargetStruct[pPool->NumOfTargets - 1].aisInfo.validTarget = FALSE;
    --pPool->NumOfTargets;
}

U32 ais_InsertTarget(AISPOOL *pPool, aisTargetINFO *pNew, unsigned long ulTime)
{
    if (pPool->NumOfTargets >= AIS_MAX_TARGETS) {
        // The target heard longest ago makes room, measured as the expiry
        // measures age.
        unsigned uOldest = 0;
        U32 u32Age = 0;
        for (unsigned i = 0; i < pPool->NumOfTargets; ++i) {
            const U32 u32 = static_cast<U32>(ulTime) - static_cast<U32>(pPool->TargetStruct[i].ReceiveLastTime);
            if (i == 0 || u32 > u32Age) {
                uOldest = i;
                u32Age = u32;
            }
        }
        const ULONG ulMmsi = pPool->TargetStruct[uOldest].aisInfo.MMSI;
        ais_RemoveTarget(pPool, uOldest);
        if (s_pfnRemoveHook != nullptr) {
            s_pfnRemoveHook(ulMmsi, uOldest);
        }
    }
    unsigned uPos = 0;
    while (uPos < pPool->NumOfTargets && pPool->TargetStruct[uPos].aisInfo.MMSI < pNew->MMSI) {
        ++uPos;
    }
    for (unsigned i = pPool->NumOfTargets; i > uPos; --i) {
        s_vMoveEntry(pPool->TargetStruct[i], pPool->TargetStruct[i - 1]);
    }
    ais_DeviceInfo &e = pPool->TargetStruct[uPos];
    (void)ais_CopyTarget(&e.aisInfo, pNew);
    e.ReceiveLastTime = static_cast<UT_TIMEOFS>(ulTime);
    e.bAisAlarmActive = FALSE;
    e.bAisAlarmCleared = FALSE;
    ++pPool->NumOfTargets;
    return AIS_SUCCESS;
}

U32 ais_Calculate_CollisionValue(double dOwnHeading, double dOwnSpeed, POSITION ownPos, ais_DeviceInfo *pFirst,
                                 unsigned uEntries)
{
    NV_RESULT result = NV_SUCCESS;
    for (unsigned u = 0; u < uEntries && pFirst[u].aisInfo.validTarget; ++u) {
        aisTargetINFO &t = pFirst[u].aisInfo;
        // The target's course as seen from the bow, turned about: the
        // composition below takes the vector the way apparent wind blows.
        double a = t.Cog - 180.0 - dOwnHeading;
        while (a < 0.0) {
            a += 360.0;
        }
        while (a > 360.0) {
            a -= 360.0;
        }
        double dRelSpeed = 0.0, dRelAngle = 0.0, dRelDirection = 0.0;
        result = nv_CalcAppWind(a, t.Sog, dOwnHeading, dOwnSpeed, &dRelSpeed, &dRelAngle, &dRelDirection);
        if (result != NV_SUCCESS) {
            continue;
        }
        const POSITION target = {t.Latitude, t.Longitude};
        double dBearing = 0.0, dDistance = 0.0;
        result = nv_GeoRouteAngle(&ownPos, &target, &dBearing);
        if (result == NV_SUCCESS) {
            result = nv_CalcDistance(&ownPos, &target, dBearing, &dDistance);
        }
        if (result != NV_SUCCESS) {
            continue;
        }
        const double dDelta = std::fabs(dRelDirection - dBearing) * M_PI / 180.0;
        const double c = std::cos(dDelta) * dDistance;
        if (c < 0.0) {
            t.TCPA = 0.0;
            t.CPA = dDistance;
        } else {
            t.TCPA = dRelSpeed >= 0.1 ? c / dRelSpeed * 60.0 : 0.0;
            t.CPA = std::fabs(std::sin(dDelta) * dDistance);
        }
    }
    return result;
}
