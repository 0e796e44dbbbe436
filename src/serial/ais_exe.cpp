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

namespace {

// The one decoder of the process: its assemblies span sentences. Only the
// NMEA task decodes, inside RES_AIS_DATA.
ais_manager::AISManager &s_Manager()
{
    static ais_manager::AISManager s_manager;
    return s_manager;
}

// Null until a hook is installed, so ais_DecodeVDM tests it before calling.
AIS_REMOVE_HOOK s_pfnRemoveHook = nullptr;

void s_vDestroy(AISMessage *pMsg)
{
    // Null is accepted, so callers need no test of their own. The destructor is called by hand
    // because the block goes back through H_MEMORY_vFree and not through delete.
    if (pMsg != nullptr) {
        pMsg->~AISMessage();
        H_MEMORY_vFree(pMsg);
    }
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
    // A message returned in data.pMessage belongs to this function from here on: each return below
    // destroys it, except the one where it is null.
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
        // Set only once the conversion has succeeded, because ais_Calculate_CollisionValue stops
        // at the first entry without it.
        rec.validTarget = TRUE;
        const unsigned long ulTime = pulTime != nullptr ? *pulTime : 0;
        if (ais_DeviceInfo *pKnown = ais_pFindTarget(pPool, rec.MMSI); pKnown != nullptr) {
            (void)s_Manager().UpdateData(static_cast<int>(data.pMessage->MessageType),
                                         static_cast<int>(data.pMessage->PartNumber), rec, pKnown->aisInfo);
            // The target counts as heard even when the merge changed nothing, since the result of
            // UpdateData is not looked at.
            pKnown->ReceiveLastTime = static_cast<UT_TIMEOFS>(ulTime);
        } else if (!s_bMakesTarget(*data.pMessage)) {
            u32Result = AIS_ERR_FORM;
        } else {
            AIS_EVICTION evicted = {};
            u32Result = ais_InsertTarget(pPool, &rec, ulTime, &evicted);
            // An insert may push another target out to make room. The hook hears of that one, not
            // of the new target.
            if (evicted.bEvicted != FALSE && s_pfnRemoveHook != nullptr) {
                s_pfnRemoveHook(evicted.ulMmsi, evicted.uIndex);
            }
        }
    }
    s_vDestroy(data.pMessage);
    return u32Result;
}

void ais_vAgeFrom(AISPOOL *pPool, unsigned long ulNow)
{
    // Compared as the expiry compares them: unsigned 32-bit seconds.
    const U32 u32Now = static_cast<U32>(ulNow);
    for (unsigned i = 0; i < pPool->NumOfTargets; ++i) {
        ais_DeviceInfo &e = pPool->TargetStruct[i];
        // With ulNow at 1000, a target heard at 1500 is set to 1000 and one heard at 900 keeps its
        // time.
        if (static_cast<U32>(e.ReceiveLastTime) > u32Now) {
            e.ReceiveLastTime = static_cast<UT_TIMEOFS>(u32Now);
        }
    }
}

U32 ais_MsgCheck(char *pcSentence, enCode_ais *peCode)
{
    // A decoder of its own, so that a check never touches the assemblies held by the shared one.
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
            // Stops at the comma that ends the payload, so a '?' in a later field stays. The
            // change is made in the caller's buffer, which therefore holds the repaired text
            // afterwards.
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
    // The table and the time are not used. Unlike ais_DecodeVDM, the count and number go straight
    // to the caller's variables, so neither pointer may be null.
    aisDataABM data;
    return s_Manager().ais_DecodeSentence(pcSentence, *puCount, *puNumber, data);
}

U32 ais_DecodeBBM(AISPOOL *, unsigned *puCount, unsigned *puNumber, char *pcSentence)
{
    aisDataBBM data;
    return s_Manager().ais_DecodeSentence(pcSentence, *puCount, *puNumber, data);
}

U32 ais_ResetABM(AISPOOL *pPool, unsigned int *, unsigned int *, char *)
{
    return ais_InitStruct(pPool);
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
        // Brings the angle into 0 to 360. Course 10 with heading 350 gives -520, then -160, then
        // 200, which is the 20 degrees off the bow turned about.
        while (a < 0.0) {
            a += 360.0;
        }
        while (a > 360.0) {
            a -= 360.0;
        }
        double dRelSpeed = 0.0, dRelAngle = 0.0, dRelDirection = 0.0;
        result = nv_CalcAppWind(a, t.Sog, dOwnHeading, dOwnSpeed, &dRelSpeed, &dRelAngle, &dRelDirection);
        // A target whose calculation fails keeps its former CPA and TCPA, and the loop goes on
        // with the next one.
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
        // The difference needs no wrap at 360: 340 degrees has the same cosine as 20, and fabs
        // drops the sign of the sine below.
        const double dDelta = std::fabs(dRelDirection - dBearing) * M_PI / 180.0;
        const double c = std::cos(dDelta) * dDistance;
        // A negative value means the closest approach is already behind, so the present distance
        // is the CPA.
        if (c < 0.0) {
            t.TCPA = 0.0;
            t.CPA = dDistance;
        } else {
            // At 2 miles, 60 degrees off the bearing and 10 knots, c is 1.0, so TCPA is 6 minutes
            // and CPA about 1.73 miles. Below 0.1 knot the division is avoided and TCPA is 0.
            t.TCPA = dRelSpeed >= 0.1 ? c / dRelSpeed * 60.0 : 0.0;
            t.CPA = std::fabs(std::sin(dDelta) * dDistance);
        }
    }
    return result;
}
