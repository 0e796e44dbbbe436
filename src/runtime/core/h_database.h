// The value database: every setting, live reading and piece of shared state
// of the unit, one entry per FOURCHARID key.
//
// Any task may write or read any key at any time. A writer states its
// ownership priority (ITEM_PRIORITY, smaller is stronger); a weaker writer
// cannot overwrite a value while its stronger owner keeps it fresh. A value
// is fresh while (now - its time stamp) in wall-clock seconds is below its
// time-out; DB_TIMEOUT_NEVER never expires; a time-out of 0 is always stale.
// Entries are created on first use and live until the process ends.
//
// Subscribers get a MESSAGE_NEW_DATA (CMD_ID_NEW_DATA) in their mailbox when
// a value changes, is updated or turns invalid; the validity poll
// (H_DATABASE_vSendAllInvalidData, every 2 s) announces values that went
// stale.
//
// Locking: every call that touches entries, fetches included, holds
// RES_DATABASE for its whole duration, notices included. RES_DATABASE is the
// innermost program lock: no database call takes another program lock while
// holding it, so callers may hold any lock when they call in. A task that
// must change several related keys as one takes RES_DATABASE itself
// (L_MUTEX_LockWait) around its writes: every fetch of another thread waits
// meanwhile, so none sees the change half made.
#pragma once

#include <ctime>

#include "datadict.h"
#include "message.h"
#include "u_lang.h"

// How a menu edits a value of a given data type.
typedef enum tag_DATA_FORMAT {
    DF_ERROR = 0,
    DF_FLOAT = 1,
    DF_UNSIGNED32 = 2,
    DF_SIGNED32 = 3,
    DF_VOID_POINTER = 4,
    DF_ENUMERATED = 5,
} DATA_FORMAT;

// The change notice a subscribed mailbox receives. One block of the
// application allocator per notice; the receiver owns it and disposes of it
// with H_MEMORY_vDumpMail.
typedef struct tag_MESSAGE_NEW_DATA {
    GENERIC_MESSAGE Header;  // Cmd = CMD_ID_NEW_DATA
    FOURCHARID FourCharId;   // the key
    DB_DATA_TYPE dbValue;    // the value stored when the notice was sent
    BOOLEAN bValid;          // FALSE when the value went stale or was relinquished
} MESSAGE_NEW_DATA;

// Caller-held iterator of H_DATABASE_bFetchNextBeginningWith: zero it, set
// cMatch to an upper-case letter, and call until FALSE.
typedef struct tag_MULTI_FETCH_CONTROL_STRUCTURE {
    FOURCHARID id;        // out: the key found
    DB_DATA_TYPE data;    // out: its value
    DB_ATTRIBUTES extras; // out: its attributes
    BOOLEAN bValid;       // out: its freshness
    BYTE cMatch;          // in: the first character to match ('A' to 'Z')
    BOOLEAN __bNotFirst;  // private: the walk has started
    U32 __index;          // private: current bucket
    void *__pItem;        // private: current node (nodes are never freed)
    BYTE __cMatch;        // private: copy of cMatch taken at the start
} MULTI_FETCH_CONTROL_STRUCTURE;

// Number of hash buckets.
inline constexpr U32 H_DATABASE_BUCKETS = 512;

// Clears the database; called once by Main before any task starts.
void H_DATABASE_vInit(void);

// Wall clock of the freshness rule, in seconds; null restores time(). Lets
// tests run time-outs without waiting.
typedef std::time_t (*H_DATABASE_CLOCK)(void);
void H_DATABASE_vSetClock(H_DATABASE_CLOCK pfnClock);

// ---- Updates. Each creates the key when absent, applies the ownership rule
// and sends the notices. Result: TRUE when the value stored after the call
// differs from the given one (the write was refused), else FALSE. No call
// waits for memory: a new key for which the allocator has no free block is
// not made (logged), and its write answers TRUE as a refused one.
[[nodiscard]] BOOLEAN H_DATABASE_bUpdateValue(FOURCHARID fcid, DB_DATA_TYPE dbValue, U32 u32Priority);
[[nodiscard]] BOOLEAN H_DATABASE_bUpdateValueU32(FOURCHARID fcid, U32 u32Value, U32 u32Priority);
[[nodiscard]] BOOLEAN H_DATABASE_bUpdateValueS32(FOURCHARID fcid, S32 s32Value, U32 u32Priority);
[[nodiscard]] BOOLEAN H_DATABASE_bUpdateValueFloat(FOURCHARID fcid, float fValue, U32 u32Priority);
[[nodiscard]] BOOLEAN H_DATABASE_bUpdateValueBoolean(FOURCHARID fcid, BOOLEAN bValue, U32 u32Priority);
[[nodiscard]] BOOLEAN H_DATABASE_bUpdateValueVoidPointer(FOURCHARID fcid, void *pvValue, U32 u32Priority);
// As H_DATABASE_bUpdateValueU32, but mailbox exceptThisOne gets no notice.
[[nodiscard]] BOOLEAN H_DATABASE_bUpdateValueU32Except(FOURCHARID fcid, U32 u32Value, U32 u32Priority, MBOX exceptThisOne);

// The same, also carrying attributes: data type, text table (or null) and
// time-out in seconds (0 keeps the stored time-out of an existing entry).
// A refused write still adopts the attributes when the entry has none.
[[nodiscard]] BOOLEAN H_DATABASE_bUpdateEverything(FOURCHARID fcid, DB_DATA_TYPE dbValue, U32 u32Priority, DATA_TYPE eDataType,
                                                   const char *const *ppcText, U32 u32TimeOut);
[[nodiscard]] BOOLEAN H_DATABASE_bUpdateEverythingU32(FOURCHARID fcid, U32 u32Value, U32 u32Priority, DATA_TYPE eDataType,
                                                      const char *const *ppcText, U32 u32TimeOut);
[[nodiscard]] BOOLEAN H_DATABASE_bUpdateEverythingS32(FOURCHARID fcid, S32 s32Value, U32 u32Priority, DATA_TYPE eDataType,
                                                      const char *const *ppcText, U32 u32TimeOut);
[[nodiscard]] BOOLEAN H_DATABASE_bUpdateEverythingFloat(FOURCHARID fcid, float fValue, U32 u32Priority, DATA_TYPE eDataType,
                                                        const char *const *ppcText, U32 u32TimeOut);
[[nodiscard]] BOOLEAN H_DATABASE_bUpdateEverythingBoolean(FOURCHARID fcid, BOOLEAN bValue, U32 u32Priority, DATA_TYPE eDataType,
                                                          const char *const *ppcText, U32 u32TimeOut);
[[nodiscard]] BOOLEAN H_DATABASE_bUpdateEverythingVoidPointer(FOURCHARID fcid, void *pvValue, U32 u32Priority,
                                                              DATA_TYPE eDataType, const char *const *ppcText, U32 u32TimeOut);

// ---- Fetches. TRUE when the key exists and holds a value: every non-null
// output is filled (valid = fresh now). FALSE otherwise: valid (when given)
// becomes FALSE and the other outputs are untouched.
BOOLEAN H_DATABASE_bFetch(FOURCHARID fcid, DB_DATA_TYPE *pdbValue, BOOLEAN *pbValid, DB_ATTRIBUTES *pExtras);
BOOLEAN H_DATABASE_bFetchU32(FOURCHARID fcid, U32 *pu32Value, BOOLEAN *pbValid, DB_ATTRIBUTES *pExtras);
BOOLEAN H_DATABASE_bFetchS32(FOURCHARID fcid, S32 *ps32Value, BOOLEAN *pbValid, DB_ATTRIBUTES *pExtras);
BOOLEAN H_DATABASE_bFetchFloat(FOURCHARID fcid, float *pfValue, BOOLEAN *pbValid, DB_ATTRIBUTES *pExtras);
BOOLEAN H_DATABASE_bFetchVoidPointer(FOURCHARID fcid, void **ppvValue, BOOLEAN *pbValid, DB_ATTRIBUTES *pExtras);
// Stores the low byte of the 32-bit value.
BOOLEAN H_DATABASE_bFetchBoolean(FOURCHARID fcid, BOOLEAN *pbValue, BOOLEAN *pbValid, DB_ATTRIBUTES *pExtras);

// The next key (bucket order, then chain order) whose first character is
// pControl->cMatch; FALSE when none is left or cMatch is not 'A' to 'Z'. The
// lock is released between calls: keys created meanwhile may be missed.
BOOLEAN H_DATABASE_bFetchNextBeginningWith(MULTI_FETCH_CONTROL_STRUCTURE *pControl);

// A key that holds a value: its attributes become *pExtras and its value is
// returned through *pdbValue. Otherwise the key is created with *pdbValue,
// the priority and the attributes (when a block is free for it: otherwise
// *pdbValue is left as given). Never sends notices.
void H_DATABASE_vReadOrSetDefault(FOURCHARID fcid, DB_DATA_TYPE *pdbValue, U32 u32Priority,
                                  const DB_ATTRIBUTES *pExtras);
// The key turns invalid and unowned, with notices; fatal for an unknown key.
void H_DATABASE_vRelinquishOwnership(FOURCHARID fcid);
// Hides a key (fetches fail); its node and subscriptions stay, and the next
// write is accepted at any priority.
void H_DATABASE_vDeleteEntry(FOURCHARID fcid);

// How a value of that data type is edited. Types without an editing format
// of their own take the format of their bits; an unknown type is DF_ERROR.
DATA_FORMAT H_DATABASE_DataType(DATA_TYPE eDataType);
// The unit chosen for that kind of value (read from its units setting, stale
// or not); U_NONE when the kind has no units setting or it does not exist.
UNIT_TYPE H_DATABASE_CurrentUnits(DATA_TYPE eDataType);
// The unit's short text in that language; an empty text (logged) for a unit
// the table does not know, so that the caller falls back to its default.
const char *H_DATABASE_pcUnitsString(UNIT_TYPE eUnits, U32 u32Language);
// Domestic model only: when the key's value is not one of the allowed units
// (or u8Count is 0), writes eDefault at P_NORMAL, with notices.
void H_DATABASE_vCheckForValidUnits(FOURCHARID fcid, const U32 *pu32Allowed, U8 u8Count, UNIT_TYPE eDefault);

// ---- Subscriptions and notices.
// Subscribes the mailbox (creating the key, invisibly, when absent) with the
// events it wants; subscribing again replaces the conditions. TRUE, or
// FALSE when the allocator has no free block for the key or the subscription.
[[nodiscard]] BOOLEAN H_DATABASE_bRegisterForDataWithConditions(FOURCHARID fcid, MBOX mbox, BOOLEAN bChanged, BOOLEAN bInvalid,
                                                                BOOLEAN bUpdated);
// The same for a caller that can do nothing about a refusal but report it
// (a task's subscriptions at its start): a refused one is logged with its key
// and mailbox, as the task will not hear of that key.
void H_DATABASE_vRegisterForData(FOURCHARID fcid, MBOX mbox, BOOLEAN bChanged, BOOLEAN bInvalid, BOOLEAN bUpdated);
// Removes every subscription of the mailbox to the key (key holding a value only).
void H_DATABASE_vUnregisterMailbox(FOURCHARID fcid, MBOX mbox);
// One notice for every key holding a value that the mailbox subscribes to.
void H_DATABASE_vSendMailboxAllRegisteredItems(MBOX mbox);
// One notice for every key holding a value whose first character is cMatch
// (every such key for 0), subscribed or not.
void H_DATABASE_vSendMailboxAllItemsBeginningWith(char cMatch, MBOX mbox);
// The validity poll: marks every value that went stale since it was last
// written invalid and announces it, once.
void H_DATABASE_vSendAllInvalidData(void);

// Notices that could not be sent because the allocator had no free block
// (a subscriber stopped draining its mailbox); counted since H_DATABASE_vInit.
U32 H_DATABASE_u32DroppedNotices(void);

// A value of a persisted setting within that setting's range (its menu
// item's limits, or its type's: a boolean is 0 or 1; a float setting's bits
// a finite number within its limits). TRUE for a key that is no setting or
// has no narrower range. The PC link, the production test and the settings
// load at start refuse a value outside it. The ranges are a table of the
// build (data/keys/setting_ranges.txt), usable before any task has started.
BOOLEAN H_DATABASE_bSettingInRange(FOURCHARID fcid, U32 u32Value);
