// The NVRAM task: loads the stored settings at start, writes the unit
// identity keys when they change, saves the other settings in batches, and
// serves the block requests of the production test, the PC link and the
// start-up task.
#include "t_nvram.h"

#include <initializer_list>
#include <string>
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
#include "model.h"
#include "setting_keys.h"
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

// The settings files cannot be used (no room for them, or something other
// than a file in their place): the unit runs on its defaults ("CNVR" FALSE,
// said in the log), writes nothing, and an identity key it cannot store ends
// in no reset at every start. Set and read on the NVRAM task's thread (or the
// production-test erase's).
bool s_bNoStore = false;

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
    const BOOLEAN bRefused = H_DATABASE_bFetch(id, nullptr, nullptr, nullptr)
                                 ? H_DATABASE_bUpdateValue(id, data, P_NORMAL)
                                 : H_DATABASE_bUpdateEverything(id, data, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    if (bRefused) {
        log_me("NVRAM: %.4s not set (a stronger owner holds it, or no memory)", reinterpret_cast<const char *>(&id));
    }
}

// Writes one key now and forces it to storage; FALSE when it could not be
// written. Without a store nothing is written: a key that fits where the
// version did not would leave files without a version, which the next start
// takes for damage and rebuilds, at every start.
bool s_bWriteNow(FOURCHARID id, DB_DATA_TYPE data)
{
    if (s_bNoStore) {
        return false;
    }
    NVR_ENTRY entry{id, data};
    BOOLEAN bOk = H_NVRAM_bWriteFCID(entry);
    H_NVRAM_vFlashWriteBack();
    return bOk != FALSE;
}

void s_vSubscribe(U32 u32Row)
{
    if (!H_DATABASE_bRegisterForDataWithConditions(s_4chHeader[u32Row].id, M_NVRAM, TRUE, FALSE, FALSE)) {
        ERROR_vFatal(kErrorSource, __LINE__, "Database: problem registering");
    }
    s_4chHeader[u32Row].bRegistered = TRUE;
}

void T_NVRAM_vAttemptHeaderRegistration(U32 u32Row)
{
    FOURCHARID id = s_4chHeader[u32Row].id;
    s_vSubscribe(u32Row);
    DB_DATA_TYPE data;
    BOOLEAN bValid = FALSE;
    if (!s_bNoStore && H_DATABASE_bFetch(id, &data, &bValid, nullptr) && bValid && !s_bWriteNow(id, data)) {
        ERROR_vFatal(kErrorSource, __LINE__, "NVRAM - error writing header");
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

// Slots of the stored values found outside their setting's range at this
// start (the NVRAM task's thread only).
U32 s_au32OutOfRange[SETTING_KEY_COUNT];
U32 s_u32OutOfRange = 0;

// A stored value, when it belongs to a key this software stores. The marks
// of other slots (damage, or keys an older software kept) were counted and
// logged at start; their values would only be keys nobody reads, each one
// a node of the allocator for good. A setting's value outside its range (a
// damaged word, or a careless PC program's) is not loaded: its owner's
// default stays, and the stored value is dropped after the walk, so that
// the next start does not find it again. The identity rows have ranges of
// their own, checked where they are written.
void s_vLoadItem(const NVR_ENTRY &entry)
{
    U32 u32Slot = 0;
    if (!H_NVRAM_bSlotOfKey(entry.id, &u32Slot) || !H_NVRAM_bKnownSlot(u32Slot)) {
        return;
    }
    if (T_NVRAM_u32FetchItemNumber(entry.id) == 0xFFFFFFFF &&
        !H_DATABASE_bSettingInRange(entry.id, entry.data.u32Val)) {
        log_me("NVRAM: stored %.4s 0x%08X is outside its range: its default kept",
               reinterpret_cast<const char *>(&entry.id), entry.data.u32Val);
        if (s_u32OutOfRange < SETTING_KEY_COUNT) {
            s_au32OutOfRange[s_u32OutOfRange++] = u32Slot;
        }
        return;
    }
    T_NVRAM_vSetItem(entry.id, entry.data);
}

void T_NVRAM_vReadItems()
{
    s_u32OutOfRange = 0;
    NVR_ENTRY entry{};
    for (U32 i = 0; H_NVRAM_bReadFEntry(i, &entry) && entry.id != H_NVRAM_NO_KEY; i++) {
        s_vLoadItem(entry);
    }
    for (U32 i = 0; H_NVRAM_bReadSEntry(i, &entry) && entry.id != H_NVRAM_NO_KEY; i++) {
        s_vLoadItem(entry);
    }
    if (s_u32OutOfRange > 0 && !s_bNoStore && !H_NVRAM_bDropMarks(s_au32OutOfRange, s_u32OutOfRange)) {
        log_me("NVRAM: the values outside their range stay stored (the bitmap cannot be rewritten)");
    }
}

// The files cannot be written (no room for them): the unit runs on its
// defaults, said in the log, and writes nothing.
void s_vRunWithoutStore()
{
    log_me("NVRAM: the settings files cannot be written (no room?): settings are not stored, the unit runs on "
           "its defaults");
    // "CNVR" only tells the screens whether settings are kept; the log line
    // above already records the state, whatever the key shows.
    (void)H_DATABASE_bUpdateValueBoolean(FCID("CNVR"), FALSE, P_NORMAL);
    s_bNoStore = true;
}

// FALSE when the version could not be stored: the files cannot be written
// (no room for them), so the unit runs on its defaults (said in the log)
// rather than rebuilding them again at every start.
bool s_bWriteVersion()
{
    if (s_bWriteNow(FCID("NVER"), DB_xU32(T_NVRAM_LAYOUT_VERSION))) {
        return true;
    }
    s_vRunWithoutStore();
    return false;
}

// The identity rows every unit stores from its first start on: the start-up
// task gives each a default and this task writes every change of them at
// once. A slot of one of these was written even when its mark is lost, so 0
// there is its value. The other rows ("SCFO", "SCOM", "SSTD", "SMAC") are
// stored only once something sets them: until then their slots are holes,
// which read as 0, and a 0 read there is no value.
constexpr FOURCHARID s_4chStoredFromTheStart[] = {
    FCID("CREV"), FCID("SMDL"), FCID("SENB"), FCID("SENU"), FCID("SEDB"),
    FCID("SEDU"), FCID("SEIB"), FCID("SEIU"), FCID("SETB"),
};

bool s_bStoredFromTheStart(FOURCHARID id)
{
    for (FOURCHARID key : s_4chStoredFromTheStart) {
        if (key == id) {
            return true;
        }
    }
    return false;
}

// An identity row's value from the entries file when the bitmap no longer
// marks it: the range the production test may write (0 to 4294967294; all
// ones means none), and a 0 only where it cannot be a hole (above).
bool s_bRecoverIdentity(FOURCHARID id, NVR_ENTRY *pEntry)
{
    U32 u32Slot = 0;
    pEntry->id = id;
    if (!H_NVRAM_bSlotOfKey(id, &u32Slot) || !H_NVRAM_bPeekSlot(u32Slot, pEntry)) {
        return false;
    }
    return pEntry->data.u32Val != 0xFFFFFFFF && (pEntry->data.u32Val != 0 || s_bStoredFromTheStart(id));
}

// A stored identity row, marked or read from the entries (above). A model
// number the model table does not know is damage, not a model: the start-up
// task's default replaces it.
bool s_bIdentityOf(FOURCHARID id, NVR_ENTRY *pEntry)
{
    *pEntry = NVR_ENTRY{id, {}};
    if (!H_NVRAM_bGetItemByID(pEntry) && !s_bRecoverIdentity(id, pEntry)) {
        return false;
    }
    if (id == FCID("SMDL") && !MODEL_bKnownModel(pEntry->data.s32Val)) {
        log_me("NVRAM: stored model number %u is no model: not kept", pEntry->data.u32Val);
        return false;
    }
    return true;
}

void s_vAppendKey(std::string *ps, FOURCHARID id)
{
    const char acKey[] = {' ', static_cast<char>(id), static_cast<char>(id >> 8), static_cast<char>(id >> 16),
                          static_cast<char>(id >> 24), '\0'};
    ps->append(acKey);
}

void s_vScratch()
{
    if (H_NVRAM_bScratchNVR(H_NVRAM_SCRATCH_CODE1, H_NVRAM_SCRATCH_CODE2) == FALSE) {
        log_me("NVRAM: the store files were not all erased");
    }
}

// Files of another layout, or damaged ones: they are rebuilt holding the
// layout version and the unit's identity (model, revision, serial number
// and the other identity rows) as far as it can still be read, marked or
// not, so that the unit neither stops nor falls back to burn-in; every other
// setting returns to its default. The files are replaced, never erased
// first: a cut anywhere leaves the identity readable. The identity is also
// put into the database, so that a unit whose files cannot be written still
// runs with it. The log names what was kept and what was not found.
void s_vRebuildKeepingIdentity()
{
    NVR_ENTRY aKept[H_NVRAM_HEADER_ROWS];
    U32 u32Kept = 0;
    aKept[u32Kept++] = NVR_ENTRY{FCID("NVER"), DB_xU32(T_NVRAM_LAYOUT_VERSION)};
    std::string sKept;
    std::string sLost;
    for (const UNIT_HEADER_CONTROL &row : s_4chHeader) {
        if (row.id == H_NVRAM_HEADER_END || row.id == FCID("NVER")) {
            continue;
        }
        if (s_bIdentityOf(row.id, &aKept[u32Kept])) {
            T_NVRAM_vSetItem(row.id, aKept[u32Kept++].data);
            s_vAppendKey(&sKept, row.id);
        } else {
            s_vAppendKey(&sLost, row.id);
        }
    }
    log_me("NVRAM: files rebuilt, identity kept:%s; not found:%s", sKept.empty() ? " none" : sKept.c_str(),
           sLost.empty() ? " none" : sLost.c_str());
    if (H_NVRAM_bScratchKeeping(aKept, u32Kept, H_NVRAM_SCRATCH_CODE1, H_NVRAM_SCRATCH_CODE2)) {
        H_NVRAM_vFlashWriteBack();
        return;
    }
    // No room for the new files: the old ones stay for a start with room,
    // and this one runs on its defaults and the identity kept above.
    s_vRunWithoutStore();
}

// The layout version reads right but the bitmap no longer marks some
// identity rows (a damaged word, or marks cleared): their values are read
// from the entries and marked again, so that a finished unit keeps its
// serial number instead of falling back to burn-in.
void s_vRemarkIdentity()
{
    NVR_ENTRY aFound[H_NVRAM_HEADER_ROWS];
    U32 u32Found = 0;
    std::string sFound;
    for (const UNIT_HEADER_CONTROL &row : s_4chHeader) {
        NVR_ENTRY entry{row.id, {}};
        if (row.id == H_NVRAM_HEADER_END || row.id == FCID("NVER") || H_NVRAM_bGetItemByID(&entry) ||
            !s_bIdentityOf(row.id, &aFound[u32Found])) {
            continue;
        }
        u32Found++;
        s_vAppendKey(&sFound, row.id);
    }
    if (u32Found == 0) {
        return;
    }
    U32 u32Refused = 0;
    const bool bWritten = H_NVRAM_bWriteFCIDs(aFound, u32Found, &u32Refused) != FALSE && u32Refused == 0;
    H_NVRAM_vFlashWriteBack();
    log_me("NVRAM: identity marks lost, read from the entries:%s%s", sFound.c_str(),
           bWritten ? "" : " (not marked again: the files cannot be written)");
}

bool s_bFlush(U32 u32Count)
{
    if (u32Count == 0 || s_bNoStore) {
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
    if (!s_bNoStore && T_NVRAM_u32FetchItemNumber(pMsg->FourCharId) != 0xFFFFFFFF &&
        !s_bWriteNow(pMsg->FourCharId, pMsg->dbValue)) {
        log_me("NVRAM: writing a changed identity key failed");
    }
}

void T_NVRAM_vHandlePOSReset()
{
    NVR_ENTRY entry{FCID("SLNG"), {}};
    if (H_NVRAM_bGetItemByID(&entry) && H_DATABASE_bUpdateValue(FCID("SLNG"), entry.data, P_NORMAL)) {
        log_me("NVRAM: the stored language was not restored (a stronger owner holds \"SLNG\", or no memory)");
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
    if (!s_bNoStore && (cFirst == 'F' || cFirst == 'S') && H_DATABASE_bFetch(id, &data, nullptr, nullptr) &&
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
        s_vScratch();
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
        ERROR_vFatal(kErrorSource, __LINE__, "NVR Hardware Failure");
    }
    s_bNoStore = false;
    if (!H_NVRAM_bFilesUsable()) {
        log_me("NVRAM: settings are not stored, the unit runs on its defaults");
        (void)H_DATABASE_bUpdateValueBoolean(FCID("CNVR"), FALSE, P_NORMAL); // display only, as above
        s_bNoStore = true;
        return;
    }
    (void)H_DATABASE_bUpdateValueBoolean(FCID("CNVR"), TRUE, P_NORMAL); // display only, as above
    if (eState == STATE_VIRGIN && !s_bWriteVersion()) {
        return;
    }
    NVR_ENTRY entry{};
    BOOLEAN bStored = H_NVRAM_bReadUnitHeaderEntry(T_NVRAM_u32FetchItemNumber(FCID("NVER")), &entry);
    if (bStored && entry.data.u32Val == T_NVRAM_LAYOUT_VERSION) {
        // Marks of no known key (an older software's keys, a peer's, or
        // damage) are dropped; the known settings stay whatever their count.
        const U32 u32Unknown = H_NVRAM_u32UnknownMarks();
        if (u32Unknown > 0) {
            const bool bDropped = H_NVRAM_bDropUnknownMarks() != FALSE;
            log_me("NVRAM: %u marks of no known key %s; the known settings kept", u32Unknown,
                   bDropped ? "dropped" : "skipped (the bitmap cannot be rewritten)");
        }
        if (eState != STATE_VIRGIN) {
            s_vRemarkIdentity();
        }
        return;
    }
    // Files of another layout, or without a version number (damaged: a
    // cut-short bitmap, a damaged version word) are rebuilt, so that the unit
    // starts with its defaults and its identity instead of stopping at every
    // start.
    if (bStored) {
        log_me("NVRAM: layout version 0x%08X found, files rebuilt", entry.data.u32Val);
    } else {
        log_me("NVRAM - no NVR version number");
    }
    s_vRebuildKeepingIdentity();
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
        ERROR_vFatal(kErrorSource, __LINE__, "Somebody else registered the NVR status");
    }
    T_NVRAM_vInitHardware();
    T_NVRAM_vReadHeaderItems();
    T_NVRAM_vReadItems();
    if (H_DATABASE_bUpdateEverythingU32(FCID("TNVR"), M_NVRAM, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER)) {
        ERROR_vFatal(kErrorSource, __LINE__, "Somebody else registered the NVR Task Maibox");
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
