// The value database: entries in a 512-bucket hash table, the ownership and
// freshness rule, subscriptions with change notices, and the validity poll.
//
// Every entry and subscription node comes from the application allocator
// and lives until the process ends (H_DATABASE_vInit aside), so a node
// pointer (an iterator's __pItem) stays good between calls; everything else
// about a node is read and written under RES_DATABASE only.
//
// Fetches take RES_DATABASE too, like every writer. Callers rely on that: a
// task that holds RES_DATABASE while it writes several related keys keeps
// every reader from seeing half of the change.
#include "h_database.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <iterator>
#include <new>

#include "error.h"
#include "h_memory.h"
#include "l_mbox.h"
#include "lang_text.h"
#include "l_mutex.h"
#include "l_task.h"
#include "log_me.h"
#include "model.h"
#include "setting_keys.h"
#include "u_reset.h"

namespace {

// The path fatal errors of this module are recorded under in "FATAL.LOG".
constexpr const char *kSourcePath = "./Working/SOURCE/h_database.c";

// What one subscriber wants of one key.
typedef struct tag_REGISTERED_MBOX {
    DB_CONDITION_FLAGS Condition; // the events wanted; a flag counts only when exactly 1
    MBOX Mailbox;                 // where the notices go; 0 is never notified
} REGISTERED_MBOX;

typedef struct tag_MAILBOX_LIST_NODE {
    REGISTERED_MBOX RegisteredMbox;
    struct tag_MAILBOX_LIST_NODE *pNext; // next (older) subscription of the key
} MAILBOX_LIST_NODE;

typedef struct tag_DATABASE_ELEMENT {
    FOURCHARID Id;                // the key
    DB_DATA_TYPE dbValue;         // the current value
    DB_ATTRIBUTES ExtraData;      // data type, name text table, time-out
    S32 TimeStamp;                // wall-clock second of creation and of each accepted write that can expire
    U32 u32Priority;              // ITEM_PRIORITY of the owner (last accepted writer)
    MBOX mboxOwner;               // always 0, read by nobody
    MAILBOX_LIST_NODE *pMboxList; // subscriptions, newest first
    DB_CONDITION_FLAGS Condition; // events of the operation under way; bInvalid persists
    BOOLEAN bCreated;             // a value has been written; FALSE: invisible to fetches
} DATABASE_ELEMENT;

typedef struct tag_DATABASE_LIST_NODE {
    DATABASE_ELEMENT Element;
    struct tag_DATABASE_LIST_NODE *pNext; // next node of the same bucket
} DATABASE_LIST_NODE;

// Template of a new entry: not created, unowned, invalid, value 0.
constexpr DATABASE_ELEMENT DefaultDatabaseElement = {
    0, DB_xU32(0xFFFFFFFF), {D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER}, 0, P_UNOWNED, 0, nullptr, {FALSE, FALSE, TRUE},
    FALSE,
};

// Bucket heads (RES_DATABASE). Chains only grow, at their tail.
DATABASE_LIST_NODE *s_pDataBase[H_DATABASE_BUCKETS];

std::atomic<H_DATABASE_CLOCK> s_pfnClock{nullptr};
std::atomic<U32> s_u32DroppedNotices{0};
std::atomic<U32> s_u32FailedNodes{0}; // nodes refused for want of a block

// Holds RES_DATABASE for a scope. The kernel mutex is recursive for its
// owner, so a database call made while the caller already holds it (-23)
// is fine; every thread is an owner of its own, tasks and others alike.
class DatabaseLock {
public:
    DatabaseLock() { L_MUTEX_LockWait(RES_DATABASE); }
    ~DatabaseLock() { L_MUTEX_Unlock(RES_DATABASE); }
    DatabaseLock(const DatabaseLock &) = delete;
    DatabaseLock &operator=(const DatabaseLock &) = delete;
};

S32 s_s32Now()
{
    const H_DATABASE_CLOCK pfnClock = s_pfnClock.load(std::memory_order_relaxed);
    return static_cast<S32>(pfnClock != nullptr ? pfnClock() : std::time(nullptr));
}

U32 s_u32Bucket(FOURCHARID fcid)
{
    return (fcid ^ (fcid >> 10) ^ (fcid >> 5)) & (H_DATABASE_BUCKETS - 1);
}

BOOLEAN s_bHasNoAttributes(const DB_ATTRIBUTES &extras)
{
    return (extras.DataType == D_UNKNOWN && extras.ppcText == nullptr && extras.u32TimeOut == DB_TIMEOUT_NEVER)
               ? TRUE
               : FALSE;
}

// Fresh: never expires, or younger than its time-out. The age is an
// unsigned 32-bit difference of wall-clock seconds.
BOOLEAN s_bIsFresh(const DATABASE_ELEMENT &element)
{
    if (element.ExtraData.u32TimeOut == DB_TIMEOUT_NEVER) {
        return TRUE;
    }
    const U32 u32Age = static_cast<U32>(s_s32Now()) - static_cast<U32>(element.TimeStamp);
    return (u32Age < element.ExtraData.u32TimeOut) ? TRUE : FALSE;
}

// A block for a node, taken without waiting. Waiting inside the allocator
// while holding RES_DATABASE would stall every task that touches the
// database (the start, the screen and the control channel included) until
// somebody frees a block, which may never happen; the operation that needed
// the node fails instead. Logged the first time and then every 100th.
void *s_pvAllocateNode(U32 u32Size)
{
    void *pv = H_MEMORY_pvMallocNoWait(u32Size);
    if (pv == nullptr) {
        const U32 u32Failed = s_u32FailedNodes.fetch_add(1, std::memory_order_relaxed) + 1;
        if (u32Failed == 1 || u32Failed % 100 == 0) {
            log_me("database: allocator exhausted, no block for a new key or subscription (%u refused so far)",
                   u32Failed);
        }
    }
    return pv;
}

DATABASE_LIST_NODE *s_pFind(FOURCHARID fcid)
{
    for (DATABASE_LIST_NODE *pNode = s_pDataBase[s_u32Bucket(fcid)]; pNode != nullptr; pNode = pNode->pNext) {
        if (pNode->Element.Id == fcid) {
            return pNode;
        }
    }
    return nullptr;
}

DATABASE_LIST_NODE *s_pFindCreated(FOURCHARID fcid)
{
    DATABASE_LIST_NODE *pNode = s_pFind(fcid);
    return (pNode != nullptr && pNode->Element.bCreated) ? pNode : nullptr;
}

// The key's node, made when absent; null when no block is free for it.
// (Inlined: with the rule below it is the body of every update.)
[[gnu::always_inline]] inline DATABASE_LIST_NODE *s_pFindOrCreate(FOURCHARID fcid, const DB_ATTRIBUTES *pExtras)
{
    DATABASE_LIST_NODE **ppLink = &s_pDataBase[s_u32Bucket(fcid)];
    while (*ppLink != nullptr) {
        if ((*ppLink)->Element.Id == fcid) {
            return *ppLink;
        }
        ppLink = &(*ppLink)->pNext;
    }
    void *pvBlock = s_pvAllocateNode(sizeof(DATABASE_LIST_NODE));
    if (pvBlock == nullptr) {
        return nullptr;
    }
    auto *pNode = new (pvBlock) DATABASE_LIST_NODE;
    pNode->Element = DefaultDatabaseElement;
    if (pExtras != nullptr) {
        pNode->Element.ExtraData = *pExtras; // a time-out of 0 is taken as it is
    }
    pNode->Element.Id = fcid;
    pNode->Element.dbValue = DB_xU32(0);
    pNode->Element.TimeStamp = s_s32Now();
    pNode->pNext = nullptr;
    *ppLink = pNode;
    return pNode;
}

// Replaces an entry's attributes. A value that never expired carries no
// time stamp of its last write (see s_vApplyUpdate); given a time-out now,
// its age counts from now.
void s_vSetAttributes(DATABASE_ELEMENT &element, const DB_ATTRIBUTES &extras)
{
    if (element.ExtraData.u32TimeOut == DB_TIMEOUT_NEVER && extras.u32TimeOut != DB_TIMEOUT_NEVER) {
        element.TimeStamp = s_s32Now();
    }
    element.ExtraData = extras;
}

// The ownership rule for one write. Refused when a stronger owner's value is
// still fresh; a refused write with attributes lends them to an entry that
// has none of its own.
[[gnu::always_inline]] inline void s_vApplyUpdate(DATABASE_ELEMENT &element, DB_DATA_TYPE dbValue, U32 u32Priority, const DB_ATTRIBUTES *pExtras)
{
    if (element.u32Priority < u32Priority && element.bCreated && s_bIsFresh(element)) {
        if (pExtras != nullptr && s_bHasNoAttributes(element.ExtraData)) {
            s_vSetAttributes(element, *pExtras);
        }
        return;
    }
    element.u32Priority = u32Priority;
    element.Condition.bUpdated = TRUE;
    element.Condition.bChanged =
        (element.Condition.bInvalid || element.dbValue.uBits != dbValue.uBits) ? TRUE : FALSE;
    element.Condition.bInvalid = FALSE;
    element.dbValue = dbValue;
    element.bCreated = TRUE;
    if (pExtras != nullptr) {
        element.ExtraData.DataType = pExtras->DataType;
        element.ExtraData.ppcText = pExtras->ppcText;
        if (pExtras->u32TimeOut != 0) {
            element.ExtraData.u32TimeOut = pExtras->u32TimeOut;
        }
    }
    // The time stamp serves the freshness of values that expire only: most
    // writes (settings, task keys, values that never expire) skip the clock.
    // An entry that later gets a time-out is stamped then (s_vSetAttributes).
    if (element.ExtraData.u32TimeOut != DB_TIMEOUT_NEVER) {
        element.TimeStamp = s_s32Now();
    }
}

// One notice to one mailbox. The block is taken without waiting: a
// subscriber that stopped draining its mailbox must not stall every writer
// behind RES_DATABASE. Such a notice is dropped, counted and logged (the
// first and then every 100th, so the log is not flooded).
void s_vSendNotice(const DATABASE_ELEMENT &element, MBOX mbox)
{
    void *pvBlock = H_MEMORY_pvMallocNoWait(sizeof(MESSAGE_NEW_DATA));
    if (pvBlock == nullptr) {
        const U32 u32Dropped = s_u32DroppedNotices.fetch_add(1, std::memory_order_relaxed) + 1;
        if (u32Dropped == 1 || u32Dropped % 100 == 0) {
            const char acKey[5] = {FCID_cGroup(element.Id), static_cast<char>(element.Id >> 8),
                                   static_cast<char>(element.Id >> 16), static_cast<char>(element.Id >> 24), 0};
            log_me("database: no free block, notice of %s to mailbox %d dropped (%u so far)", acKey,
                   static_cast<int>(mbox), u32Dropped);
        }
        return;
    }
    auto *pMsg = new (pvBlock) MESSAGE_NEW_DATA;
    pMsg->Header.Cmd = CMD_ID_NEW_DATA;
    pMsg->FourCharId = element.Id;
    pMsg->dbValue = element.dbValue;
    pMsg->bValid = element.Condition.bInvalid ? FALSE : TRUE;
    if (L_MBOX_Send(mbox, pMsg, DATABASE_PRIORITY, 0) != 0) {
        // A bad mailbox number leaves the block with us.
        H_MEMORY_vFree(pMsg);
    }
}

// The notice walk after an operation: newest subscription first; each node
// that wants one of the events that happened gets one notice. Then the
// per-operation flags are cleared (bInvalid stays).
void s_vNotify(DATABASE_ELEMENT &element, MBOX mboxExcept)
{
    for (const MAILBOX_LIST_NODE *pNode = element.pMboxList; pNode != nullptr; pNode = pNode->pNext) {
        const REGISTERED_MBOX &sub = pNode->RegisteredMbox;
        if (sub.Mailbox == 0 || sub.Mailbox == mboxExcept) {
            continue;
        }
        if ((sub.Condition.bChanged == TRUE && element.Condition.bChanged) ||
            (sub.Condition.bUpdated == TRUE && element.Condition.bUpdated) ||
            (sub.Condition.bInvalid == TRUE && element.Condition.bInvalid)) {
            s_vSendNotice(element, sub.Mailbox);
        }
    }
    element.Condition.bChanged = FALSE;
    element.Condition.bUpdated = FALSE;
}

BOOLEAN s_bUpdate(FOURCHARID fcid, DB_DATA_TYPE dbValue, U32 u32Priority, const DB_ATTRIBUTES *pExtras,
                  MBOX mboxExcept)
{
    DB_DATA_TYPE dbStored;
    {
        DatabaseLock lock;
        DATABASE_LIST_NODE *pNode = s_pFindOrCreate(fcid, pExtras);
        if (pNode == nullptr) {
            return TRUE; // not stored: the writer is told as of a refused write
        }
        DATABASE_ELEMENT &element = pNode->Element;
        s_vApplyUpdate(element, dbValue, u32Priority, pExtras);
        s_vNotify(element, mboxExcept);
        dbStored = element.dbValue;
    }
    return (dbStored.uBits != dbValue.uBits) ? TRUE : FALSE;
}

} // namespace

void H_DATABASE_vInit(void)
{
    DatabaseLock lock;
    // Normally the table is empty here (one call at start). A second call
    // (tests) gives the old nodes back to the allocator.
    for (DATABASE_LIST_NODE *&pHead : s_pDataBase) {
        while (pHead != nullptr) {
            DATABASE_LIST_NODE *pNode = pHead;
            pHead = pNode->pNext;
            while (pNode->Element.pMboxList != nullptr) {
                MAILBOX_LIST_NODE *pSub = pNode->Element.pMboxList;
                pNode->Element.pMboxList = pSub->pNext;
                H_MEMORY_vFree(pSub);
            }
            H_MEMORY_vFree(pNode);
        }
    }
    s_u32DroppedNotices.store(0, std::memory_order_relaxed);
    s_u32FailedNodes.store(0, std::memory_order_relaxed);
}

void H_DATABASE_vSetClock(H_DATABASE_CLOCK pfnClock)
{
    s_pfnClock.store(pfnClock, std::memory_order_relaxed);
}

U32 H_DATABASE_u32DroppedNotices(void)
{
    return s_u32DroppedNotices.load(std::memory_order_relaxed);
}

// ---- Updates

BOOLEAN H_DATABASE_bUpdateValue(FOURCHARID fcid, DB_DATA_TYPE dbValue, U32 u32Priority)
{
    return s_bUpdate(fcid, dbValue, u32Priority, nullptr, 0);
}

BOOLEAN H_DATABASE_bUpdateValueU32(FOURCHARID fcid, U32 u32Value, U32 u32Priority)
{
    return s_bUpdate(fcid, DB_xU32(u32Value), u32Priority, nullptr, 0);
}

BOOLEAN H_DATABASE_bUpdateValueS32(FOURCHARID fcid, S32 s32Value, U32 u32Priority)
{
    return s_bUpdate(fcid, DB_xS32(s32Value), u32Priority, nullptr, 0);
}

BOOLEAN H_DATABASE_bUpdateValueFloat(FOURCHARID fcid, float fValue, U32 u32Priority)
{
    return s_bUpdate(fcid, DB_xFloat(fValue), u32Priority, nullptr, 0);
}

BOOLEAN H_DATABASE_bUpdateValueBoolean(FOURCHARID fcid, BOOLEAN bValue, U32 u32Priority)
{
    return s_bUpdate(fcid, DB_xU32(bValue ? 1u : 0u), u32Priority, nullptr, 0);
}

BOOLEAN H_DATABASE_bUpdateValueVoidPointer(FOURCHARID fcid, void *pvValue, U32 u32Priority)
{
    return s_bUpdate(fcid, DB_xPointer(pvValue), u32Priority, nullptr, 0);
}

BOOLEAN H_DATABASE_bUpdateValueU32Except(FOURCHARID fcid, U32 u32Value, U32 u32Priority, MBOX exceptThisOne)
{
    return s_bUpdate(fcid, DB_xU32(u32Value), u32Priority, nullptr, exceptThisOne);
}

BOOLEAN H_DATABASE_bUpdateEverything(FOURCHARID fcid, DB_DATA_TYPE dbValue, U32 u32Priority, DATA_TYPE eDataType,
                                     const char *const *ppcText, U32 u32TimeOut)
{
    const DB_ATTRIBUTES extras = {eDataType, ppcText, u32TimeOut};
    return s_bUpdate(fcid, dbValue, u32Priority, &extras, 0);
}

BOOLEAN H_DATABASE_bUpdateEverythingU32(FOURCHARID fcid, U32 u32Value, U32 u32Priority, DATA_TYPE eDataType,
                                        const char *const *ppcText, U32 u32TimeOut)
{
    return H_DATABASE_bUpdateEverything(fcid, DB_xU32(u32Value), u32Priority, eDataType, ppcText, u32TimeOut);
}

BOOLEAN H_DATABASE_bUpdateEverythingS32(FOURCHARID fcid, S32 s32Value, U32 u32Priority, DATA_TYPE eDataType,
                                        const char *const *ppcText, U32 u32TimeOut)
{
    return H_DATABASE_bUpdateEverything(fcid, DB_xS32(s32Value), u32Priority, eDataType, ppcText, u32TimeOut);
}

BOOLEAN H_DATABASE_bUpdateEverythingFloat(FOURCHARID fcid, float fValue, U32 u32Priority, DATA_TYPE eDataType,
                                          const char *const *ppcText, U32 u32TimeOut)
{
    return H_DATABASE_bUpdateEverything(fcid, DB_xFloat(fValue), u32Priority, eDataType, ppcText, u32TimeOut);
}

BOOLEAN H_DATABASE_bUpdateEverythingBoolean(FOURCHARID fcid, BOOLEAN bValue, U32 u32Priority, DATA_TYPE eDataType,
                                            const char *const *ppcText, U32 u32TimeOut)
{
    return H_DATABASE_bUpdateEverything(fcid, DB_xU32(bValue ? 1u : 0u), u32Priority, eDataType, ppcText,
                                        u32TimeOut);
}

BOOLEAN H_DATABASE_bUpdateEverythingVoidPointer(FOURCHARID fcid, void *pvValue, U32 u32Priority,
                                                DATA_TYPE eDataType, const char *const *ppcText, U32 u32TimeOut)
{
    return H_DATABASE_bUpdateEverything(fcid, DB_xPointer(pvValue), u32Priority, eDataType, ppcText, u32TimeOut);
}

// ---- Fetches

BOOLEAN H_DATABASE_bFetch(FOURCHARID fcid, DB_DATA_TYPE *pdbValue, BOOLEAN *pbValid, DB_ATTRIBUTES *pExtras)
{
    DatabaseLock lock;
    const DATABASE_LIST_NODE *pNode = s_pFindCreated(fcid);
    if (pNode == nullptr) {
        if (pbValid != nullptr) {
            *pbValid = FALSE;
        }
        return FALSE;
    }
    if (pbValid != nullptr) {
        *pbValid = s_bIsFresh(pNode->Element);
    }
    if (pExtras != nullptr) {
        *pExtras = pNode->Element.ExtraData;
    }
    if (pdbValue != nullptr) {
        *pdbValue = pNode->Element.dbValue;
    }
    return TRUE;
}

namespace {

// A typed fetch: the whole fetch, then the value as fRead reads it from the
// union, written only when the entry exists and the caller wants it.
template <typename T, typename READ>
BOOLEAN s_bFetchAs(FOURCHARID fcid, T *pValue, BOOLEAN *pbValid, DB_ATTRIBUTES *pExtras, READ fRead)
{
    DB_DATA_TYPE dbValue;
    const BOOLEAN bFound = H_DATABASE_bFetch(fcid, &dbValue, pbValid, pExtras);
    if (bFound && pValue != nullptr) {
        *pValue = fRead(dbValue);
    }
    return bFound;
}

} // namespace

BOOLEAN H_DATABASE_bFetchU32(FOURCHARID fcid, U32 *pu32Value, BOOLEAN *pbValid, DB_ATTRIBUTES *pExtras)
{
    return s_bFetchAs(fcid, pu32Value, pbValid, pExtras, [](const DB_DATA_TYPE &v) { return v.u32Val; });
}

BOOLEAN H_DATABASE_bFetchS32(FOURCHARID fcid, S32 *ps32Value, BOOLEAN *pbValid, DB_ATTRIBUTES *pExtras)
{
    return s_bFetchAs(fcid, ps32Value, pbValid, pExtras, [](const DB_DATA_TYPE &v) { return v.s32Val; });
}

BOOLEAN H_DATABASE_bFetchFloat(FOURCHARID fcid, float *pfValue, BOOLEAN *pbValid, DB_ATTRIBUTES *pExtras)
{
    return s_bFetchAs(fcid, pfValue, pbValid, pExtras, [](const DB_DATA_TYPE &v) { return v.fVal; });
}

BOOLEAN H_DATABASE_bFetchVoidPointer(FOURCHARID fcid, void **ppvValue, BOOLEAN *pbValid, DB_ATTRIBUTES *pExtras)
{
    return s_bFetchAs(fcid, ppvValue, pbValid, pExtras, [](const DB_DATA_TYPE &v) { return v.vpPointer; });
}

BOOLEAN H_DATABASE_bFetchBoolean(FOURCHARID fcid, BOOLEAN *pbValue, BOOLEAN *pbValid, DB_ATTRIBUTES *pExtras)
{
    return s_bFetchAs(fcid, pbValue, pbValid, pExtras,
                      [](const DB_DATA_TYPE &v) { return static_cast<BOOLEAN>(v.u32Val & 0xFF); });
}

BOOLEAN H_DATABASE_bFetchNextBeginningWith(MULTI_FETCH_CONTROL_STRUCTURE *pControl)
{
    if (pControl == nullptr) {
        return FALSE;
    }
    if (!pControl->__bNotFirst) {
        if (pControl->cMatch < 'A' || pControl->cMatch > 'Z') {
            return FALSE;
        }
        pControl->__pItem = nullptr;
        pControl->__index = 0;
        pControl->__bNotFirst = TRUE;
        pControl->__cMatch = pControl->cMatch;
    }
    DatabaseLock lock;
    auto *pNode = static_cast<DATABASE_LIST_NODE *>(pControl->__pItem);
    if (pNode != nullptr) {
        pNode = pNode->pNext;
        if (pNode == nullptr) {
            pControl->__index++;
        }
    }
    while (pNode != nullptr || pControl->__index < H_DATABASE_BUCKETS) {
        if (pNode == nullptr) {
            pNode = s_pDataBase[pControl->__index];
            if (pNode == nullptr) {
                pControl->__index++;
                continue;
            }
        }
        pControl->__pItem = pNode;
        const DATABASE_ELEMENT &element = pNode->Element;
        if (element.bCreated && FCID_cGroup(element.Id) == static_cast<char>(pControl->__cMatch)) {
            pControl->id = element.Id;
            pControl->data = element.dbValue;
            pControl->extras = element.ExtraData;
            pControl->bValid = s_bIsFresh(element);
            return TRUE;
        }
        pNode = pNode->pNext;
        if (pNode == nullptr) {
            pControl->__index++;
        }
    }
    return FALSE;
}

void H_DATABASE_vReadOrSetDefault(FOURCHARID fcid, DB_DATA_TYPE *pdbValue, U32 u32Priority,
                                  const DB_ATTRIBUTES *pExtras)
{
    DatabaseLock lock;
    DATABASE_LIST_NODE *pNode = s_pFindCreated(fcid);
    if (pNode != nullptr) {
        s_vSetAttributes(pNode->Element, *pExtras);
        *pdbValue = pNode->Element.dbValue;
        return;
    }
    DATABASE_LIST_NODE *pNew = s_pFindOrCreate(fcid, pExtras);
    if (pNew == nullptr) {
        return; // the caller goes on with its default
    }
    DATABASE_ELEMENT &element = pNew->Element;
    s_vApplyUpdate(element, *pdbValue, u32Priority, pExtras);
    // Defaults announce nothing: the first notice is the first real write.
    element.Condition.bChanged = FALSE;
    element.Condition.bUpdated = FALSE;
}

void H_DATABASE_vRelinquishOwnership(FOURCHARID fcid)
{
    {
        DatabaseLock lock;
        DATABASE_LIST_NODE *pNode = s_pFindCreated(fcid);
        if (pNode != nullptr) {
            DATABASE_ELEMENT &element = pNode->Element;
            element.Condition = {TRUE, TRUE, TRUE};
            element.u32Priority = P_UNOWNED;
            s_vNotify(element, 0);
            return;
        }
    }
    ERROR_vFatal(kSourcePath, __LINE__, "Requested ID not found");
}

void H_DATABASE_vDeleteEntry(FOURCHARID fcid)
{
    DatabaseLock lock;
    DATABASE_LIST_NODE *pNode = s_pFindCreated(fcid);
    if (pNode != nullptr) {
        pNode->Element.bCreated = FALSE;
    }
}

// ---- Data formats and units

DATA_FORMAT H_DATABASE_DataType(DATA_TYPE eDataType)
{
    switch (eDataType) {
    case D_TEMPERATURE: case D_SPEED: case D_DISTANCE: case D_HEADING: case D_DEPTH: case D_PRESSURE:
    case D_VOLUME: case D_PH: case D_CONCENTRATION: case D_VOLTAGE: case D_CURRENT: case D_POSITION_LAT:
    case D_POSITION_LON: case D_ALTITUDE: case D_FLOAT: case D_TEMPERATURE_OFFSET: case D_FREQUENCY_MHZ:
    case D_FUEL_RATE: case D_FUEL_ECON:
        return DF_FLOAT;
    // An unsigned value and a waypoint number are unsigned 32-bit values.
    case D_UNKNOWN: case D_DATETIME: case D_TIME: case D_LONG_TIME: case D_MAILBOX: case D_FCID:
    case D_SAT_DATA: case D_FREQUENCY: case D_UNSIGNED32: case D_WAYPOINT:
        return DF_UNSIGNED32;
    // Positions are signed Mercator millimetres; a fixed-point value is a
    // signed 32-bit number.
    case D_POSITION_LAT_MM: case D_POSITION_LON_MM: case D_PERCENT: case D_SIGNED32: case D_ELEVATION_ANGLE:
    case D_POSITION: case D_FIXED_POINT:
        return DF_SIGNED32;
    case D_POINTER:
        return DF_VOID_POINTER;
    case D_UNITS:
        return DF_ENUMERATED;
    case NUMBER_OF_DATA_TYPES:
        break;
    }
    log_me("database: no data format for data type %d", static_cast<int>(eDataType));
    return DF_ERROR;
}

UNIT_TYPE H_DATABASE_CurrentUnits(DATA_TYPE eDataType)
{
    FOURCHARID fcidUnits = 0;
    switch (eDataType) {
    case D_TEMPERATURE: case D_TEMPERATURE_OFFSET: fcidUnits = FCID("SUTE"); break;
    case D_SPEED: fcidUnits = FCID("SUSP"); break;
    case D_DISTANCE: fcidUnits = FCID("SUDS"); break;
    case D_HEADING: fcidUnits = FCID("SUHD"); break;
    case D_DEPTH: fcidUnits = FCID("SUDP"); break;
    case D_PRESSURE: fcidUnits = FCID("SUPR"); break;
    case D_ALTITUDE: fcidUnits = FCID("SUAT"); break;
    default: return U_NONE;
    }
    U32 u32Units = U_NONE;
    if (!H_DATABASE_bFetchU32(fcidUnits, &u32Units, nullptr, nullptr)) {
        return U_NONE;
    }
    return static_cast<UNIT_TYPE>(u32Units);
}

const char *H_DATABASE_pcUnitsString(UNIT_TYPE eUnits, U32 u32Language)
{
    const char *const *ppcText = nullptr;
    switch (eUnits) {
    case U_STAT_MILES: ppcText = sm; break;
    case U_KM: ppcText = km; break;
    case U_KNOTS: ppcText = kts_LC; break;
    case U_MPH: ppcText = mph_LC; break;
    case U_KPH: ppcText = kph_LC; break;
    case U_METRES: ppcText = m; break;
    case U_FEET: ppcText = ft; break;
    case U_FATHOMS: ppcText = fthm; break;
    case U_SECONDS: ppcText = seconds; break;
    case U_INCHESHG: ppcText = InHg; break;
    case U_MMHG: ppcText = mmHg; break;
    case U_MILLIBAR: ppcText = mb; break;
    case U_HECTOPASCALS: ppcText = Pressure_hPa; break;
    case U_USGALLONS: ppcText = Volume_Gallons; break;
    case U_UKGALLONS: ppcText = Volume_UK_Gallons; break;
    case U_LITRES: ppcText = Volume_Liters; break;
    case U_VOLTS: ppcText = V; break;
    case U_CELSIUS: ppcText = Degrees_C; break;
    case U_FAHRENHEIT: ppcText = Degrees_F; break;
    case U_DEG_TRUE: ppcText = Degrees_T; break;
    case U_DEG_MAGNETIC: ppcText = Degrees_M; break;
    case U_NAUT_MILES_FT: case U_NAUT_MILES_M: ppcText = nm; break;
    case U_DEG_GEOMETRIC: ppcText = Degrees; break;
    case U_PSI: ppcText = PSI; break;
    case U_KPA: ppcText = Mid_kpa; break;
    case U_NONE: case U_MPS: case U_NAUT_MILES: case U_LATLON: case U_INCH: case U_M3: case U_PPMO2:
    case U_MOLPERM3: case U_AMPERES: case U_MILLIAMPERES:
        return g_acEmptyText;
    default:
        // A stored units setting that this build does not know: the owner
        // falls back to its default; nothing here is worth a reset.
        log_me("database: unknown units %d", static_cast<int>(eUnits));
        return g_acEmptyText;
    }
    return U_LANG_pcTextIn(ppcText, u32Language);
}

void H_DATABASE_vCheckForValidUnits(FOURCHARID fcid, const U32 *pu32Allowed, U8 u8Count, UNIT_TYPE eDefault)
{
    if (!MODEL_bDomesticModel()) {
        return;
    }
    U32 u32Value = 0;
    H_DATABASE_bFetchU32(fcid, &u32Value, nullptr, nullptr);
    for (U8 u8Index = 0; u8Index < u8Count && pu32Allowed != nullptr; u8Index++) {
        if (pu32Allowed[u8Index] == u32Value) {
            return;
        }
    }
    if (H_DATABASE_bUpdateValueU32(fcid, static_cast<U32>(eDefault), P_NORMAL)) {
        log_me("DATABASE: %.4s keeps a unit not allowed here (a stronger owner holds it, or no memory)",
               reinterpret_cast<const char *>(&fcid));
    }
}

// ---- Subscriptions and notices

BOOLEAN H_DATABASE_bRegisterForDataWithConditions(FOURCHARID fcid, MBOX mbox, BOOLEAN bChanged, BOOLEAN bInvalid,
                                                  BOOLEAN bUpdated)
{
    DatabaseLock lock;
    DATABASE_LIST_NODE *pNode = s_pFindOrCreate(fcid, nullptr);
    if (pNode == nullptr) {
        return FALSE;
    }
    DATABASE_ELEMENT &element = pNode->Element;
    const DB_CONDITION_FLAGS condition = {bChanged, bUpdated, bInvalid};
    for (MAILBOX_LIST_NODE *pSub = element.pMboxList; pSub != nullptr; pSub = pSub->pNext) {
        if (pSub->RegisteredMbox.Mailbox == mbox) {
            pSub->RegisteredMbox.Condition = condition;
            return TRUE;
        }
    }
    void *pvBlock = s_pvAllocateNode(sizeof(MAILBOX_LIST_NODE));
    if (pvBlock == nullptr) {
        return FALSE;
    }
    auto *pSub = new (pvBlock) MAILBOX_LIST_NODE;
    pSub->RegisteredMbox.Condition = condition;
    pSub->RegisteredMbox.Mailbox = mbox;
    pSub->pNext = element.pMboxList;
    element.pMboxList = pSub;
    return TRUE;
}

void H_DATABASE_vRegisterForData(FOURCHARID fcid, MBOX mbox, BOOLEAN bChanged, BOOLEAN bInvalid, BOOLEAN bUpdated)
{
    if (!H_DATABASE_bRegisterForDataWithConditions(fcid, mbox, bChanged, bInvalid, bUpdated)) {
        log_me("database: mailbox %d not subscribed to %.4s (no memory): it will not hear of it",
               static_cast<int>(mbox), reinterpret_cast<const char *>(&fcid));
    }
}

void H_DATABASE_vUnregisterMailbox(FOURCHARID fcid, MBOX mbox)
{
    DatabaseLock lock;
    DATABASE_LIST_NODE *pNode = s_pFindCreated(fcid);
    if (pNode == nullptr) {
        return;
    }
    MAILBOX_LIST_NODE **ppLink = &pNode->Element.pMboxList;
    while (*ppLink != nullptr) {
        MAILBOX_LIST_NODE *pSub = *ppLink;
        if (pSub->RegisteredMbox.Mailbox == mbox) {
            *ppLink = pSub->pNext;
            H_MEMORY_vFree(pSub);
        } else {
            ppLink = &pSub->pNext;
        }
    }
}

void H_DATABASE_vSendMailboxAllRegisteredItems(MBOX mbox)
{
    DatabaseLock lock;
    for (const DATABASE_LIST_NODE *pHead : s_pDataBase) {
        for (const DATABASE_LIST_NODE *pNode = pHead; pNode != nullptr; pNode = pNode->pNext) {
            if (!pNode->Element.bCreated) {
                continue;
            }
            for (const MAILBOX_LIST_NODE *pSub = pNode->Element.pMboxList; pSub != nullptr; pSub = pSub->pNext) {
                if (pSub->RegisteredMbox.Mailbox == mbox) {
                    s_vSendNotice(pNode->Element, mbox);
                    break;
                }
            }
        }
    }
}

void H_DATABASE_vSendMailboxAllItemsBeginningWith(char cMatch, MBOX mbox)
{
    DatabaseLock lock;
    for (const DATABASE_LIST_NODE *pHead : s_pDataBase) {
        for (const DATABASE_LIST_NODE *pNode = pHead; pNode != nullptr; pNode = pNode->pNext) {
            if (pNode->Element.bCreated && (cMatch == 0 || FCID_cGroup(pNode->Element.Id) == cMatch)) {
                s_vSendNotice(pNode->Element, mbox);
            }
        }
    }
}

void H_DATABASE_vSendAllInvalidData(void)
{
    DatabaseLock lock;
    for (DATABASE_LIST_NODE *pHead : s_pDataBase) {
        for (DATABASE_LIST_NODE *pNode = pHead; pNode != nullptr; pNode = pNode->pNext) {
            DATABASE_ELEMENT &element = pNode->Element;
            if (!element.bCreated || element.Condition.bInvalid || element.ExtraData.u32TimeOut == DB_TIMEOUT_NEVER ||
                s_bIsFresh(element)) {
                continue;
            }
            element.Condition = {TRUE, TRUE, TRUE};
            s_vNotify(element, 0);
        }
    }
}

// The ranges come from the generated settings table (data/keys/
// setting_ranges.txt), not from the menus: the settings load checks the
// stored values before any task has registered a menu line.
BOOLEAN H_DATABASE_bSettingInRange(FOURCHARID fcid, U32 u32Value)
{
    const SETTING_KEY *pKey = std::find_if(std::begin(g_aSettingKeys), std::end(g_aSettingKeys),
                                           [fcid](const SETTING_KEY &key) { return key.fcid == fcid; });
    if (pKey == std::end(g_aSettingKeys)) {
        return TRUE;
    }
    double dValue = 0.0;
    switch (pKey->eRange) {
    case SR_ANY:
        return TRUE;
    case SR_UNSIGNED:
        dValue = static_cast<double>(u32Value);
        break;
    case SR_SIGNED:
        dValue = static_cast<double>(static_cast<S32>(u32Value));
        break;
    case SR_FLOAT: {
        // Not a number compares false both ways: refused with the infinities.
        // The limits as floats, as the value was stored: 91.44 is a little
        // more as a float than as a double.
        const float fValue = std::bit_cast<float>(u32Value);
        return std::isfinite(fValue) && fValue >= static_cast<float>(pKey->dMinimum) &&
                       fValue <= static_cast<float>(pKey->dMaximum)
                   ? TRUE
                   : FALSE;
    }
    }
    return dValue >= pKey->dMinimum && dValue <= pKey->dMaximum ? TRUE : FALSE;
}
