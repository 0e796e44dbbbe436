// The NVRAM task: loads the stored settings at start, writes the unit
// identity keys when they change, saves the other settings in batches, and
// serves the block requests of the production test, the PC link and the
// start-up task.
#include "t_nvram.h"

#include <initializer_list>
#include <sys/syscall.h>
#include <unistd.h>

#include "data_type.h"
#include "error.h"
#include "h_backlight.h"
#include "h_database.h"
#include "h_memory.h"
#include "item_priority.h"
#include "l_mbox.h"
#include "l_sema.h"
#include "l_task.h"
#include "l_timer.h"
#include "linuxsvc.h"
#include "log_me.h"
#include "system_state.h"
#include "u_reset.h"

namespace {

// The source named in this task's fatal-error reports.
constexpr const char *kErrorSource = "./Working/SOURCE/t_nvram.c";

// Saved even in the burn-in and point-of-sale states, where the unit must not
// keep what a tester or a shop visitor changed.
constexpr FOURCHARID s_4chSaveAlways[] = {
    FCID("SCUO"), FCID("CREV"), FCID("SCFO"), FCID("SFVR"), FCID("SMDL"), FCID("SENB"), FCID("SENU"),
    FCID("SEDB"), FCID("SEDU"), FCID("SEIB"), FCID("SEIU"), FCID("SETB"), FCID("SLNG"), FCID("SIMT"),
    FCID("SCOM"), FCID("SCOP"), FCID("SNNS"), FCID("SFID"), FCID("SFSR"), FCID("STMD"), FCID("SDBV"),
    FCID("SDEN"), FCID("SNNT"), FCID("SMAC"), FCID("SNMV"),
};
static_assert(sizeof s_4chSaveAlways / sizeof s_4chSaveAlways[0] == 25);

// A batch is written in chunks of this many changed keys: each chunk is one
// replacement of the entry files.
constexpr U32 kBatchChunk = 1024;
NVR_ENTRY s_aBatch[kBatchChunk]; // the NVRAM task's thread only

// The periodic save timer; null once shut down (the task's thread only).
TIMER_INFO *s_pSaveTimer = nullptr;

[[noreturn]] void s_vFatal(U32 u32Line, const char *pcText) { ERROR_vFatal(kErrorSource, u32Line, pcText); }

bool s_bSaveAlways(FOURCHARID id)
{
    for (FOURCHARID key : s_4chSaveAlways) {
        if (key == id) {
            return true;
        }
    }
    return false;
}

void T_NVRAM_vSetItem(FOURCHARID id, DB_DATA_TYPE data)
{
    if (H_DATABASE_bFetch(id, nullptr, nullptr, nullptr)) {
        H_DATABASE_bUpdateValue(id, data, P_NORMAL);
    } else {
        H_DATABASE_bUpdateEverything(id, data, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    }
}

// Writes one key now and forces it to storage; FALSE when it could not be written.
bool s_bWriteNow(FOURCHARID id, DB_DATA_TYPE data)
{
    NVR_ENTRY entry{id, data};
    BOOLEAN bOk = H_NVRAM_bWriteFCID(entry);
    H_NVRAM_vFlashWriteBack();
    return bOk != FALSE;
}

void s_vSubscribe(U32 u32Row)
{
    if (!H_DATABASE_bRegisterForDataWithConditions(s_4chHeader[u32Row].id, M_NVRAM, TRUE, FALSE, FALSE)) {
        s_vFatal(__LINE__, "Database: problem registering");
    }
    s_4chHeader[u32Row].bRegistered = TRUE;
}

void T_NVRAM_vAttemptHeaderRegistration(U32 u32Row)
{
    FOURCHARID id = s_4chHeader[u32Row].id;
    s_vSubscribe(u32Row);
    DB_DATA_TYPE data;
    BOOLEAN bValid = FALSE;
    if (H_DATABASE_bFetch(id, &data, &bValid, nullptr) && bValid && !s_bWriteNow(id, data)) {
        s_vFatal(__LINE__, "NVRAM - error writing header");
    }
}

void T_NVRAM_vReadHeaderItems()
{
    for (U32 u32Row = 0; u32Row < H_NVRAM_HEADER_ROWS; u32Row++) {
        FOURCHARID id = s_4chHeader[u32Row].id;
        if (id == H_NVRAM_HEADER_END || id == FCID("NVER")) {
            continue;
        }
        NVR_ENTRY entry{};
        if (H_NVRAM_bReadUnitHeaderEntry(u32Row, &entry)) {
            T_NVRAM_vSetItem(id, entry.data);
            if (!s_4chHeader[u32Row].bRegistered) {
                s_vSubscribe(u32Row);
            }
        } else if (!s_4chHeader[u32Row].bRegistered) {
            T_NVRAM_vAttemptHeaderRegistration(u32Row);
        }
    }
}

void T_NVRAM_vReadItems()
{
    NVR_ENTRY entry{};
    for (U32 i = 0; H_NVRAM_bReadFEntry(i, &entry) && entry.id != H_NVRAM_NO_KEY; i++) {
        T_NVRAM_vSetItem(entry.id, entry.data);
    }
    for (U32 i = 0; H_NVRAM_bReadSEntry(i, &entry) && entry.id != H_NVRAM_NO_KEY; i++) {
        T_NVRAM_vSetItem(entry.id, entry.data);
    }
}

void s_vWriteVersion()
{
    if (!s_bWriteNow(FCID("NVER"), DB_xU32(T_NVRAM_LAYOUT_VERSION))) {
        log_me("NVRAM - error writing the layout version");
    }
}

// Another layout (or none readable): keep the model and "SCFO", start afresh.
void T_NVRAM_vProcessVersionChange()
{
    H_NVRAM_vVersionChangeFindAndSave(FCID("SMDL"));
    H_NVRAM_vVersionChangeFindAndSave(FCID("SCFO"));
    H_NVRAM_bScratchNVR(H_NVRAM_SCRATCH_CODE1, H_NVRAM_SCRATCH_CODE2);
    H_NVRAM_eInit();
    s_vWriteVersion();
}

bool s_bFlush(U32 u32Count)
{
    if (u32Count == 0) {
        return true;
    }
    U32 u32Refused = 0;
    if (!H_NVRAM_bWriteFCIDs(s_aBatch, u32Count, &u32Refused)) {
        log_me("NVRAM: saving %u settings failed", u32Count);
        return false;
    }
    return true;
}

void T_NVRAM_vHandleNewData(const MESSAGE_NEW_DATA *pMsg)
{
    if (T_NVRAM_u32FetchItemNumber(pMsg->FourCharId) != 0xFFFFFFFF && !s_bWriteNow(pMsg->FourCharId, pMsg->dbValue)) {
        log_me("NVRAM: writing a changed identity key failed");
    }
}

void T_NVRAM_vHandlePOSReset()
{
    NVR_ENTRY entry{FCID("SLNG"), {}};
    if (H_NVRAM_bGetItemByID(&entry)) {
        H_DATABASE_bUpdateValue(FCID("SLNG"), entry.data, P_NORMAL);
    }
}

void T_NVRAM_vHandleWriteToHeader(FOURCHARID id)
{
    U32 u32Row = T_NVRAM_u32FetchItemNumber(id);
    if (u32Row != 0xFFFFFFFF && !s_4chHeader[u32Row].bRegistered) {
        T_NVRAM_vAttemptHeaderRegistration(u32Row);
    }
}

void T_NVRAM_vWriteEntry(FOURCHARID id)
{
    char cFirst = static_cast<char>(id & 0xFF);
    DB_DATA_TYPE data;
    if ((cFirst == 'F' || cFirst == 'S') && H_DATABASE_bFetch(id, &data, nullptr, nullptr) &&
        !s_bWriteNow(id, data)) {
        log_me("NVRAM: writing a setting on request failed");
    }
}

void T_NVRAM_vHandleMessage(GENERIC_MESSAGE *pMsg)
{
    switch (pMsg->Cmd) {
    case CMD_ID_SHUTDOWN:
        if (s_pSaveTimer != nullptr) {
            L_TIMER_Release(s_pSaveTimer);
            s_pSaveTimer = nullptr;
        }
        T_NVRAM_vHandleDataSave();
        break;
    case CMD_ID_NEW_DATA:
        T_NVRAM_vHandleNewData(reinterpret_cast<const MESSAGE_NEW_DATA *>(pMsg));
        break;
    case CMD_ID_RESET_POS:
        T_NVRAM_vHandlePOSReset();
        break;
    case CMD_ID_WRITE_TO_HEADER:
        T_NVRAM_vHandleWriteToHeader(reinterpret_cast<const MSG_NVRAM_WRITE_TO_HEADER *>(pMsg)->id);
        break;
    case CMD_ID_WRITE_TO_NVR:
        T_NVRAM_vWriteEntry(reinterpret_cast<const MSG_NVRAM_WRITE_TO_NVR *>(pMsg)->id);
        break;
    case CMD_ID_SCRATCH_NVR:
        H_NVRAM_bScratchNVR(H_NVRAM_SCRATCH_CODE1, H_NVRAM_SCRATCH_CODE2);
        break;
    case CMD_ID_READ_SONAR_DATA: {
        auto *pSonar = reinterpret_cast<MSG_SONAR_DATA *>(pMsg);
        pSonar->bSuccess = H_NVRAM_bReadSonarData(pSonar->pSonarData);
        break;
    }
    case CMD_ID_WRITE_SONAR_DATA: {
        auto *pSonar = reinterpret_cast<MSG_SONAR_DATA *>(pMsg);
        pSonar->bSuccess = H_NVRAM_bWriteSonarData(pSonar->pSonarData);
        H_NVRAM_vFlashWriteBack();
        break;
    }
    case CMD_ID_READ_PERSONALIZED: {
        auto *pPerson = reinterpret_cast<MSG_PERSONALIZED *>(pMsg);
        pPerson->bSuccess = H_NVRAM_bReadPersonalizationData(pPerson->pPersonData);
        break;
    }
    case CMD_ID_WRITE_PERSONALIZED: {
        auto *pPerson = reinterpret_cast<MSG_PERSONALIZED *>(pMsg);
        pPerson->bSuccess = H_NVRAM_bWritePersonalizationData(pPerson->pPersonData);
        H_NVRAM_vFlashWriteBack();
        break;
    }
    default:
        break;
    }
    H_MEMORY_vDumpMail(pMsg);
}

} // namespace

U32 T_NVRAM_u32FetchItemNumber(FOURCHARID id)
{
    for (U32 u32Row = 0; u32Row < H_NVRAM_HEADER_ROWS; u32Row++) {
        if (s_4chHeader[u32Row].id == id && id != H_NVRAM_HEADER_END) {
            return u32Row;
        }
    }
    return 0xFFFFFFFF;
}

void T_NVRAM_vInitHardware(void)
{
    NVR_STATE eState = H_NVRAM_eInit();
    if (eState == STATE_HARDWARE_FAILURE) {
        s_vFatal(__LINE__, "NVR Hardware Failure");
    }
    H_DATABASE_bUpdateValueBoolean(FCID("CNVR"), TRUE, P_NORMAL);
    if (eState == STATE_VIRGIN) {
        s_vWriteVersion();
    }
    NVR_ENTRY entry{};
    BOOLEAN bStored = H_NVRAM_bReadUnitHeaderEntry(T_NVRAM_u32FetchItemNumber(FCID("NVER")), &entry);
    if (bStored && entry.data.u32Val == T_NVRAM_LAYOUT_VERSION) {
        return;
    }
    // Files without a version number are damaged (a cut-short bitmap, say):
    // they are rebuilt like files of another layout, so that the unit starts
    // with its defaults instead of stopping at every start.
    if (bStored) {
        log_me("NVRAM: layout version 0x%08X found, files rebuilt", entry.data.u32Val);
    } else {
        log_me("NVRAM - no NVR version number: files rebuilt");
    }
    T_NVRAM_vProcessVersionChange();
}

void T_NVRAM_vHandleDataSave(void)
{
    U32 u32State = 0;
    if (!H_DATABASE_bFetchU32(FCID("CCST"), &u32State, nullptr, nullptr)) {
        return;
    }
    bool bRestricted = u32State == STATE_BURN_IN || u32State == STATE_POINT_OF_SALE;
    U32 u32Count = 0;
    for (BYTE cLetter : {'F', 'S'}) {
        MULTI_FETCH_CONTROL_STRUCTURE walk{};
        walk.cMatch = cLetter;
        while (H_DATABASE_bFetchNextBeginningWith(&walk)) {
            if (bRestricted && !s_bSaveAlways(walk.id)) {
                continue;
            }
            U32 u32Slot = 0;
            if (!H_NVRAM_bSlotOfKey(walk.id, &u32Slot)) {
                continue;
            }
            if (T_NVRAM_u32FetchItemNumber(walk.id) == 0xFFFFFFFF) {
                NVR_ENTRY stored{walk.id, {}};
                if (H_NVRAM_bGetItemByID(&stored) && stored.data.RawData == walk.data.RawData) {
                    continue;
                }
            }
            s_aBatch[u32Count++] = NVR_ENTRY{walk.id, walk.data};
            if (u32Count == kBatchChunk) {
                s_bFlush(u32Count);
                u32Count = 0;
            }
        }
    }
    s_bFlush(u32Count);
    H_NVRAM_vFlashWriteBack();
}

void T_NVRAM_vMain(void)
{
    L_TASK_LOG_ENTRY();
    if (H_DATABASE_bUpdateEverythingBoolean(FCID("CNVR"), FALSE, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER)) {
        s_vFatal(__LINE__, "Somebody else registered the NVR status");
    }
    T_NVRAM_vInitHardware();
    T_NVRAM_vReadHeaderItems();
    T_NVRAM_vReadItems();
    if (H_DATABASE_bUpdateEverythingU32(FCID("TNVR"), M_NVRAM, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER)) {
        s_vFatal(__LINE__, "Somebody else registered the NVR Task Maibox");
    }
    s_pSaveTimer = L_TIMER_Start(nullptr, T_NVRAM_SAVE_PERIOD_MS, T_NVRAM_SAVE_PERIOD_MS, SEMA_NVRAM_UPDATE);
    H_BACKLIGHT_vSetup(M_DISPLAY);

    const SEMA aWaitList[] = {SEMA_MBOX_NVRAM, SEMA_NVRAM_UPDATE, 0};
    for (;;) {
        S32 s32Fired = L_SEMA_WaitMultiple(aWaitList);
        if (s32Fired == SEMA_NVRAM_UPDATE) {
            T_NVRAM_vHandleDataSave();
        } else if (s32Fired == SEMA_MBOX_NVRAM) {
            while (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(M_NVRAM)) {
                T_NVRAM_vHandleMessage(pMsg);
            }
        }
    }
}
