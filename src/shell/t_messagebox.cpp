// Message boxes: three queues under RES_MESSAGEBOX_CONF, two layers, and the
// message-box task that takes the keys and calls the answers.
//
// Locking (see lock_order.h): RES_MESSAGEBOX_CONF is a task-level resource.
// The message-box task holds it while it handles a key and calls the answer,
// and an answer may take the navigation locks. Set-up and removal calls come
// from threads that may already hold those locks, so they never wait for
// RES_MESSAGEBOX_CONF: each call appends its request to the pending list
// (s_PendingLock, a leaf lock) and then only tries the resource once. Whoever
// holds the resource applies the pending requests in order: the caller itself
// when the try succeeds, else the key handler or the next frame's drawing,
// which the caller asks for. Requests keep their order, so an add followed by
// a removal of the same text leaves nothing behind.
#include "t_messagebox.h"
#include "shell_hooks.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <sys/syscall.h>
#include <unistd.h>

#include "error.h"
#include "g_truetype.h"
#include "h_database.h"
#include "h_memory.h"
#include "h_tick.h"
#include "l_mbox.h"
#include "l_mutex.h"
#include "lang_text.h"
#include "lock_order.h"
#include "shell_peers.h"
#include "t_keyboard.h"
#include "t_view.h"
#include "u_fonts.h"
#include "u_reset.h"
#include "u_wstring.h"

// Writes in this file whose result is cast away ((void)): the message box's state key at P_NORMAL: a test-mode
// owner is meant to win.

namespace {

// Limit on the lines of a box with an image. It sizes apMultiLineStatement and the array handed to
// the drawing call, and T_MESSAGEBOX_vAddMessageBoxWithIcon clamps its count to it, so the loops
// over those arrays stay in range.
constexpr U32 MAX_INPUT_LINES = 5;
// Together with one more byte this makes the cut at 512, an even number, so a long 16-bit text is
// cut between two characters and not in the middle of one.
constexpr U32 MAX_INPUT_LINE_BYTES = 511;

// A box of the confirmation queue. It is cleared with memset and copied as a whole in s_bConfKey,
// so it must stay plain data. The box owns pStatement and the entries of apMultiLineStatement,
// which s_vFreeConf releases; titles, labels and icons are borrowed and must outlive the box.
typedef struct tag_MESSAGEBOX_CONF_NODE {
    struct tag_MESSAGEBOX_CONF_NODE *pNext;
    char *pStatement;              // own copy
    int nLines;                    // not used by the queue
    LINEOFTEXT lines[10];          // not used by the queue
    MESSAGEBOX_ACTION pYes;        // right-hand answer
    MESSAGEBOX_ACTION pNo;         // left-hand answer
    const char *pTitle;            // kept by pointer (text tables live for ever)
    const char *pLeftChoice;
    const char *pRightChoice;
    U32 u32Timer;                  // time-out in seconds, 0 none
    U32 u32TimerExpire;            // free-running ms at expiry, 0 not started
    JUSTIFICATION TextJustification;
    MESSAGE_BOX_TYPE eType;
    const ICON *pIcon;
    U32 u32NumberOfInputLines;     // at most 5
    char *apMultiLineStatement[MAX_INPUT_LINES]; // own copies, types 9 to 11
} MESSAGEBOX_CONF_NODE;

// A notification without answers or keys. It leaves the queue by its time-out, by a removal that
// matches its text, or by T_MESSAGEBOX_vReset; with a timer of 0 the time-out does not apply.
typedef struct tag_MESSAGEBOX_INFO_NODE {
    struct tag_MESSAGEBOX_INFO_NODE *pNext;
    char *pStatement; // own copy
    INFO_ICON_TYPE eIcon;
    U32 u32Timer;
    U32 u32TimerExpire;
} MESSAGEBOX_INFO_NODE;

// A box drawn inside one pane of a split view. Its text may be missing, since the icons can carry
// the message; such a box cannot be found by text, but it can be found by pStatementIcon.
typedef struct tag_MESSAGEBOX_LOCAL_CONF_NODE {
    struct tag_MESSAGEBOX_LOCAL_CONF_NODE *pNext;
    char *pStatement; // own copy, or none
    int nLines;
    LINEOFTEXT lines[10];
    MESSAGEBOX_ACTION pYes;
    MESSAGEBOX_ACTION pNo;
    const char *pTitle;
    const char *pLeftChoice;
    const char *pRightChoice;
    U32 u32Timer;
    U32 u32TimerExpire;
    JUSTIFICATION TextJustification;
    MESSAGE_BOX_TYPE eType;
    FOURCHARID u32SplitSizeFcid;  // key of the split percentage, 0 whole width
    SPLIT_WINDOW_TYPE eViewSplit; // the pane it belongs to
    const ICON *pStatementIcon;
    const ICON *pLeftIcon;
    const ICON *pRightIcon;
} MESSAGEBOX_LOCAL_CONF_NODE;

// Queues and flags, under RES_MESSAGEBOX_CONF (lock level LOCK_RES_TASK).
MESSAGEBOX_CONF_NODE *s_pConf = nullptr;
// In each of the three queues the head alone is drawn and timed; the boxes behind it wait their
// turn in the order they were added.
MESSAGEBOX_INFO_NODE *s_pInfo = nullptr;
MESSAGEBOX_LOCAL_CONF_NODE *s_pLocalConf = nullptr;
// Kept in step with the keyboard registration by s_vGiveBackKeys and the two s_vTake functions.
// Drawing takes the keys when a head needs them and this flag is clear, so clearing it by itself
// leads to a fresh registration.
BOOLEAN s_bKeysRegistered = FALSE;      // the task holds keys
// Meaningful together with s_bKeysRegistered: both set means a pane box has the cursor key, the
// first alone means a confirmation box has its keys. The drawing code uses the difference to swap
// one registration for the other.
BOOLEAN s_bLocalKeysRegistered = FALSE; // ... taken for a local box
BOOLEAN s_bBasemapMessageSetup = FALSE;
U32 s_u32CurrentBaseMap = 0;
U32 s_u32NewBaseMap = 0;
U32 s_u32MinorVersion = 0;

// Each kind needs its case in s_vApplyOp. A kind without one would have its request freed with no
// effect, and a box carried in pNode would be lost.
typedef enum {
    OP_ADD_CONF,
    OP_ADD_INFO,
    OP_ADD_LOCAL,
    OP_REMOVE_MATCHING,
    OP_REMOVE_MATCHING_INFO,
    OP_REMOVE_MATCHING_ICON,
    OP_REMOVE_BASE_MAP,
    OP_RESET_CONF,
    OP_ADD_BASE_MAP,
} PENDING_KIND;

// One queued request. It owns pNode and pText from the moment it is submitted: s_vApplyOp passes
// the node on to its queue or frees it, then frees the text and the request. The icon is borrowed
// and compared by address.
typedef struct tag_PENDING_OP {
    struct tag_PENDING_OP *pNext;
    PENDING_KIND eKind;
    void *pNode;       // the box to add
    char *pText;       // own copy of the text to match
    const ICON *pIcon; // the icon to match
} PENDING_OP;

// Requests not yet applied (lock level LOCK_MSGBOX_PENDING, a leaf).
std::mutex s_PendingLock;
// Start of the list, null when nothing waits. s_vApplyPending takes the whole chain at once.
PENDING_OP *s_pPendingHead = nullptr;
// Points at the link the next request is written to: the head while the list is empty, else the
// pNext of the last request. Appending therefore takes one step and needs no case for an empty
// list.
PENDING_OP **s_ppPendingTail = &s_pPendingHead;

// Time source for the time-outs, replaceable through T_MESSAGEBOX_vSetClock. A replacement must
// count in milliseconds, as s_bExpired adds seconds times 1000 to it.
U32 (*s_pfnClock)() = H_TICK_u32ReadFreeRunningTimerInMilliSeconds;

// Asked again at every draw, so a change between an 8-bit and a 16-bit language shows in the font
// at the next frame.
const FONT_DEF *s_pFont()
{
    return U_WSTRING_bIsUnicodeLanguage() ? arialuni_size17_font_def_ptr : myriad_pro_size17_font_def_ptr;
}

// Bytes of a text with its terminator: 8-bit text to its zero byte, 16-bit
// text (in the 16-bit languages) to its zero character.
U32 s_u32TextBytes(const char *p)
{
    return U_WSTRING_u32w_strlen(p, FALSE) + (U_WSTRING_bIsUnicodeLanguage() ? 2 : 1);
}

// The box's own copy of a text, cut at u32MaxBytes and always terminated (a
// 16-bit terminator fits behind the cut).
char *s_pcCopyText(const char *pText, U32 u32MaxBytes = 0xFFFFFFF0)
{
    // No text gives no copy. Callers that need a text put g_acEmptyText in its place first, so
    // that for them a null result can only mean that memory ran out.
    if (pText == nullptr) {
        return nullptr;
    }
    U32 u32Bytes = s_u32TextBytes(pText);
    // The limit counts the text with its terminator. With a limit of 512, a text of 600 bytes has
    // 512 bytes copied into a block of 514, and the zeros go to offsets 512 and 513.
    if (u32Bytes > u32MaxBytes) {
        u32Bytes = u32MaxBytes;
    }
    // The two extra bytes hold the terminator added below. The default limit of 0xFFFFFFF0 leaves
    // room for this sum, so it cannot wrap round to a small block.
    char *pCopy = static_cast<char *>(H_MEMORY_pvMallocNoWait(u32Bytes + 2));
    if (pCopy != nullptr) {
        std::memcpy(pCopy, pText, u32Bytes);
        pCopy[u32Bytes] = 0;
        pCopy[u32Bytes + 1] = 0;
    }
    return pCopy;
}

// Compares by content, as the queue holds its own copies and addresses would not match. A missing
// text equals nothing, not even another missing text, so a pane box without a statement survives a
// removal by text.
bool s_bSameText(const char *pA, const char *pB)
{
    if (pA == nullptr || pB == nullptr) {
        return false;
    }
    // The lengths are compared before the bytes, so memcmp reads no further than either text
    // reaches.
    const U32 u32Bytes = s_u32TextBytes(pA);
    return u32Bytes == s_u32TextBytes(pB) && std::memcmp(pA, pB, u32Bytes) == 0;
}

void s_vFree(void *p)
{
    if (p != nullptr) {
        H_MEMORY_vFree(p);
    }
}

// Also works for a box that is only partly built: s_pNewConf clears the node, so lines not yet
// copied are null and are skipped. The node must be out of the queue before this call.
void s_vFreeConf(MESSAGEBOX_CONF_NODE *pNode)
{
    s_vFree(pNode->pStatement);
    for (char *pLine : pNode->apMultiLineStatement) {
        // Guards against freeing one block twice should a line share its memory with the
        // statement.
        if (pLine != pNode->pStatement) {
            s_vFree(pLine);
        }
    }
    H_MEMORY_vFree(pNode);
}

void s_vFreeInfo(MESSAGEBOX_INFO_NODE *pNode)
{
    s_vFree(pNode->pStatement);
    H_MEMORY_vFree(pNode);
}

void s_vFreeLocal(MESSAGEBOX_LOCAL_CONF_NODE *pNode)
{
    s_vFree(pNode->pStatement);
    H_MEMORY_vFree(pNode);
}

// Appends at the tail by walking the links themselves, so an empty queue and a filled one are
// handled alike. The head, and with it the box on the screen, does not change when another box is
// already waiting.
template <typename NODE> void s_vAppendNode(NODE **ppHead, NODE *pNode)
{
    while (*ppHead != nullptr) {
        ppHead = &(*ppHead)->pNext;
    }
    pNode->pNext = nullptr;
    *ppHead = pNode;
}

// Walks the whole queue, so the caller must hold the resource or a removal could free the node
// being read.
template <typename NODE> U32 s_u32Length(const NODE *p)
{
    U32 n = 0;
    for (; p != nullptr; p = p->pNext) {
        ++n;
    }
    return n;
}

// --- Keys (under the resource) ---

void s_vGiveBackKeys()
{
    // The flag makes a second call harmless: the removal functions may call this several times in
    // a row, and the keyboard is told once.
    if (s_bKeysRegistered) {
        (void)U_KEYBOARD_bUnregisterKeys(M_MESSAGEBOX, MESSAGEBOX_GIVE_BACK_KEYS);
    }
    s_bKeysRegistered = FALSE;
    s_bLocalKeysRegistered = FALSE;
}

// While the keyboard task is not there the flags stay clear, so the next
// frame tries again.
void s_vTakeConfKeys()
{
    // Both registrations must succeed before the flags are set. A confirmation box needs the
    // cursor for its answers and the other keys for leaving with EXIT, so half a registration
    // counts as none.
    if (U_KEYBOARD_bRegisterKeys(M_MESSAGEBOX, MESSAGEBOX_CONF_KEYS, KEY_DOWN, FALSE, FALSE, NOT_CURSOR_KEY,
                                 REGISTER_DIALOG_BOX) &&
        U_KEYBOARD_bRegisterKeys(M_MESSAGEBOX, MESSAGEBOX_CURSOR_KEY, KEY_DOWN, TRUE, TRUE, CURSOR_4,
                                 REGISTER_DIALOG_BOX)) {
        s_bKeysRegistered = TRUE;
        s_bLocalKeysRegistered = FALSE;
    }
}

// A pane box takes the cursor key alone, and for the view instead of as a dialog box. That fits
// s_bLocalKey, which answers to east and west and to nothing else.
void s_vTakeLocalKeys()
{
    if (U_KEYBOARD_bRegisterKeys(M_MESSAGEBOX, MESSAGEBOX_CURSOR_KEY, KEY_DOWN, TRUE, TRUE, CURSOR_4,
                                 REGISTER_VIEW)) {
        s_bKeysRegistered = TRUE;
        s_bLocalKeysRegistered = TRUE;
    }
}

// The types without an answer of their own, and the base map box, do not make s_vDrawConfHead
// register keys.
bool s_bTakesKeys(MESSAGE_BOX_TYPE eType)
{
    return eType != MESSAGE_BOX_TYPE_BASIC && eType != MESSAGE_BOX_TYPE_BT_MSG_POPUP &&
           eType != MESSAGE_BOX_TYPE_UPDATE_BASE_MAP;
}

// A range test that relies on the order of the enum: the three image types must stay next to each
// other, and a type placed between them would be drawn and answered as one of them.
bool s_bVariableImage(MESSAGE_BOX_TYPE eType)
{
    return eType >= MESSAGE_BOX_TYPE_CONF_VARIABLE_WITH_IMAGE &&
           eType <= MESSAGE_BOX_TYPE_CONF_VARIABLE_WITH_IMAGE_LEFT_JUSTIFIED_SCREEN_WIDE;
}

// --- Queue changes (under the resource) ---

void s_vResetConfStateLocked()
{
    MESSAGEBOX_CONF_NODE *pHead = s_pConf;
    if (pHead == nullptr) {
        return;
    }
    s_pConf = pHead->pNext;
    s_bLocalKeysRegistered = FALSE;
    s_vGiveBackKeys();
    s_vFreeConf(pHead);
}

// The counterpart for the pane queue. After this call a pointer to the old head is dead, which is
// why s_bLocalKey works from a copy.
void s_vRemoveLocalHeadLocked()
{
    MESSAGEBOX_LOCAL_CONF_NODE *pHead = s_pLocalConf;
    if (pHead == nullptr) {
        return;
    }
    s_pLocalConf = pHead->pNext;
    s_vGiveBackKeys();
    s_vFreeLocal(pHead);
}

// After a removal by match: a remaining local box gets its keys, no box at
// all gives them back.
void s_vKeysAfterRemoval()
{
    // A pane box gets keys only when no confirmation box is left, because confirmation boxes come
    // first in s_vHandleKey. If one is left, its keys are settled when it is next drawn.
    if (s_pConf == nullptr && s_pLocalConf != nullptr) {
        // When the pane keys are held already they are left alone, which saves a needless release
        // and a second registration.
        if (!s_bLocalKeysRegistered) {
            s_vGiveBackKeys();
            s_vTakeLocalKeys();
        }
    } else if (s_pConf == nullptr && s_pLocalConf == nullptr) {
        s_vGiveBackKeys();
    }
}

// Removes every box with this text from the confirmation and the pane queue, duplicates included.
// The keys are settled once both queues have their final content, as the choice depends on which
// of them is empty.
void s_vRemoveMatchingLocked(const char *pStatement)
{
    // pp is the address of the link that leads to the current box. Removing writes the successor
    // into that link and leaves pp where it is, so the successor is examined next and two equal
    // neighbours both go; the head needs no special unlinking.
    for (MESSAGEBOX_CONF_NODE **pp = &s_pConf; *pp != nullptr;) {
        MESSAGEBOX_CONF_NODE *p = *pp;
        if (s_bSameText(p->pStatement, pStatement)) {
            // Only the head can have keys, so removing a waiting box leaves the registration as it
            // is.
            if (p == s_pConf) {
                log_me("msgbox [%d] %s ", __LINE__, __func__);
                s_vGiveBackKeys();
            }
            *pp = p->pNext;
            s_vFreeConf(p);
        } else {
            pp = &p->pNext;
        }
    }
    for (MESSAGEBOX_LOCAL_CONF_NODE **pp = &s_pLocalConf; *pp != nullptr;) {
        MESSAGEBOX_LOCAL_CONF_NODE *p = *pp;
        if (s_bSameText(p->pStatement, pStatement)) {
            if (p == s_pLocalConf) {
                log_me("msgbox [%d] %s ", __LINE__, __func__);
                // Keys held for a confirmation box must stay, so they are given back here only if
                // they were taken for a pane box.
                if (s_bLocalKeysRegistered) {
                    s_vGiveBackKeys();
                }
            }
            *pp = p->pNext;
            s_vFreeLocal(p);
        } else {
            pp = &p->pNext;
        }
    }
    s_vKeysAfterRemoval();
}

// Info boxes hold no keys, so unlinking and freeing is all there is to do.
void s_vRemoveMatchingInfoLocked(const char *pStatement)
{
    for (MESSAGEBOX_INFO_NODE **pp = &s_pInfo; *pp != nullptr;) {
        MESSAGEBOX_INFO_NODE *p = *pp;
        if (s_bSameText(p->pStatement, pStatement)) {
            *pp = p->pNext;
            s_vFreeInfo(p);
        } else {
            pp = &p->pNext;
        }
    }
}

// Icons are compared by address, so the caller must pass the same object the box was added with. A
// null pointer matches the pane boxes that have no statement icon.
void s_vRemoveMatchingIconLocked(const ICON *pIcon)
{
    bool bRemoved = false;
    for (MESSAGEBOX_LOCAL_CONF_NODE **pp = &s_pLocalConf; *pp != nullptr;) {
        MESSAGEBOX_LOCAL_CONF_NODE *p = *pp;
        if (p->pStatementIcon == pIcon) {
            if (p == s_pLocalConf && s_bLocalKeysRegistered) {
                s_vGiveBackKeys();
            }
            *pp = p->pNext;
            s_vFreeLocal(p);
            bRemoved = true;
        } else {
            pp = &p->pNext;
        }
    }
    // Without a removal the key state is left untouched, so a search that finds nothing has no
    // effect on the keyboard.
    if (bRemoved) {
        s_vKeysAfterRemoval();
    }
}

void s_vRemoveBaseMapLocked()
{
    for (MESSAGEBOX_CONF_NODE **pp = &s_pConf; *pp != nullptr;) {
        MESSAGEBOX_CONF_NODE *p = *pp;
        if (p->eType == MESSAGE_BOX_TYPE_UPDATE_BASE_MAP) {
            if (p == s_pConf) {
                s_vGiveBackKeys();
            }
            *pp = p->pNext;
            s_vFreeConf(p);
        } else {
            pp = &p->pNext;
        }
    }
}

// Decides at the time the request is applied, not when it is made: requests that came earlier have
// already changed the head by then.
void s_vAddBaseMapLocked(MESSAGEBOX_CONF_NODE *pNode)
{
    // While a box of this type is at the head the base map box is not queued. It has become this
    // function's property by now, so it must be freed here.
    if (s_pConf != nullptr && s_pConf->eType == MESSAGE_BOX_TYPE_BT_MSG_POPUP) {
        s_vFreeConf(pNode);
        return;
    }
    s_bBasemapMessageSetup = TRUE;
    s_vAppendNode(&s_pConf, pNode);
}

// Carries out one request with the resource held. The pointer to the next request has to be read
// before this call, because the request is freed at the end.
void s_vApplyOp(PENDING_OP *pOp)
{
    switch (pOp->eKind) {
    case OP_ADD_CONF:
        s_vAppendNode(&s_pConf, static_cast<MESSAGEBOX_CONF_NODE *>(pOp->pNode));
        break;
    case OP_ADD_INFO:
        s_vAppendNode(&s_pInfo, static_cast<MESSAGEBOX_INFO_NODE *>(pOp->pNode));
        break;
    case OP_ADD_LOCAL:
        s_vAppendNode(&s_pLocalConf, static_cast<MESSAGEBOX_LOCAL_CONF_NODE *>(pOp->pNode));
        break;
    case OP_REMOVE_MATCHING:
        s_vRemoveMatchingLocked(pOp->pText);
        break;
    case OP_REMOVE_MATCHING_INFO:
        s_vRemoveMatchingInfoLocked(pOp->pText);
        break;
    case OP_REMOVE_MATCHING_ICON:
        s_vRemoveMatchingIconLocked(pOp->pIcon);
        break;
    case OP_REMOVE_BASE_MAP:
        s_vRemoveBaseMapLocked();
        break;
    case OP_RESET_CONF:
        s_vResetConfStateLocked();
        break;
    case OP_ADD_BASE_MAP:
        s_vAddBaseMapLocked(static_cast<MESSAGEBOX_CONF_NODE *>(pOp->pNode));
        break;
    }
    // Null for the kinds that match no text. The removal functions only read it, so it is freed
    // here for all kinds in one place.
    s_vFree(pOp->pText);
    H_MEMORY_vFree(pOp);
}

// Called with the resource held: applies every pending request in order.
void s_vApplyPending()
{
    // Goes round again until the list is found empty, since other threads may submit while a batch
    // is being applied.
    for (;;) {
        PENDING_OP *pList;
        {
            // The lock covers the detaching of the list and nothing more. Applying a request calls
            // the keyboard and the memory functions, which must not happen under a leaf lock.
            std::lock_guard<std::mutex> guard(s_PendingLock);
            pList = s_pPendingHead;
            s_pPendingHead = nullptr;
            // The tail has to go back to the head together with the list. Otherwise the next
            // request would be written into one that is about to be freed.
            s_ppPendingTail = &s_pPendingHead;
        }
        if (pList == nullptr) {
            return;
        }
        while (pList != nullptr) {
            PENDING_OP *pNext = pList->pNext;
            s_vApplyOp(pList);
            pList = pNext;
        }
    }
}

// A nested lock counts as success: an answer runs while its task holds the resource, and a call it
// makes to this module comes through here again. Each success needs its own s_vUnlock.
bool s_bLocked(S32 s32Result) { return s32Result == 0 || s32Result == -lsMUTEX_NESTED; }

// The resource is taken, and every request that came before is applied.
void s_vLock()
{
    (void)L_MUTEX_LockWait(RES_MESSAGEBOX_CONF);
    s_vApplyPending();
}

// Gives up after tMs. On FALSE the resource is not held, so the caller must neither touch the
// queues nor call s_vUnlock.
bool s_bLockTime(TICKS tMs)
{
    if (!s_bLocked(L_MUTEX_LockTime(RES_MESSAGEBOX_CONF, tMs))) {
        return false;
    }
    s_vApplyPending();
    return true;
}

void s_vUnlock()
{
    // Requests that came while the resource was held are applied before it is let go, since the
    // threads that made them found it taken and went on. This must stay ahead of the unlock
    // because it changes the queues.
    s_vApplyPending();
    (void)L_MUTEX_Unlock(RES_MESSAGEBOX_CONF);
}

// Hands a request over without waiting for the resource (see the top).
void s_vSubmit(PENDING_KIND eKind, void *pNode, char *pText, const ICON *pIcon)
{
    // Built completely before the lock is taken, so the leaf lock covers two pointer writes and no
    // allocation.
    PENDING_OP *pOp = static_cast<PENDING_OP *>(H_MEMORY_pvMalloc(sizeof(PENDING_OP)));
    pOp->pNext = nullptr;
    pOp->eKind = eKind;
    pOp->pNode = pNode;
    pOp->pText = pText;
    pOp->pIcon = pIcon;
    {
        // The guard's block must end before the try below: s_vUnlock leads to s_vApplyPending,
        // which takes the same std::mutex, and that mutex cannot be taken twice by one thread.
        std::lock_guard<std::mutex> guard(s_PendingLock);
        *s_ppPendingTail = pOp;
        s_ppPendingTail = &pOp->pNext;
    }
    // When an answer adds or removes a box, the try succeeds as nested and the request takes
    // effect before this call returns. The queue can thus change in the middle of s_bConfKey or
    // s_bLocalKey, and their order of steps allows for it.
    if (s_bLocked(L_MUTEX_Lock(RES_MESSAGEBOX_CONF))) {
        s_vUnlock();
    }
    // A new or removed box shows at the next frame.
    L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// The time-out of a drawn head: TRUE when it has run out.
bool s_bExpired(U32 u32Timer, U32 *pu32Expire)
{
    // A timer of 0 means no time-out, and the clock is not even read.
    if (u32Timer == 0) {
        return false;
    }
    const U32 u32Now = s_pfnClock();
    // The time starts at the first draw as head, not when the box is added, so a box does not run
    // out while it waits behind another. With a timer of 5 and a first draw at 20000 the expiry is
    // 25000; a draw at 25000 still keeps the box, one at 25001 ends it.
    if (*pu32Expire == 0) {
        *pu32Expire = u32Now + u32Timer * 1000;
        return false;
    }
    return u32Now > *pu32Expire;
}

// The queue keeps its callers' texts, which are in the current language's
// form (language texts, or copies of them), as they were given: they are
// read back as G_TEXTs.
G_TEXT s_TitleOf(const MESSAGEBOX_CONF_NODE *pNode)
{
    // For the confirm and warn types the title follows from the type and the stored pTitle is not
    // read. The types listed in the middle show the caller's title, and the rest get an empty one.
    switch (pNode->eType) {
    case MESSAGE_BOX_TYPE_CONF:
        return Confirm;
    case MESSAGE_BOX_TYPE_WARN:
        return Warning;
    case MESSAGE_BOX_TYPE_CONF_CUSTOM:
    case MESSAGE_BOX_TYPE_WARN_SPECIAL:
    case MESSAGE_BOX_TYPE_CONF_VARIABLE_WITH_IMAGE:
    case MESSAGE_BOX_TYPE_CONF_VARIABLE_WITH_IMAGE_LEFT_JUSTIFIED:
    case MESSAGE_BOX_TYPE_CONF_VARIABLE_WITH_IMAGE_LEFT_JUSTIFIED_SCREEN_WIDE:
        return G_TEXT::InForm(pNode->pTitle);
    default:
        return G_TEXT();
    }
}

// Draws the head confirmation box, settles its keys and runs its time-out. The caller holds the
// resource and has checked that the queue is not empty.
void s_vDrawConfHead(BITMAP *pBitmap)
{
    MESSAGEBOX_CONF_NODE *pHead = s_pConf;
    // Whether an answer is offered is decided by its label, not by its function.
    const BOOLEAN NoOption = pHead->pLeftChoice != nullptr;
    const BOOLEAN YesOption = pHead->pRightChoice != nullptr;
    if (s_bTakesKeys(pHead->eType)) {
        // Keys are taken here, not when the box is added, because only the box on show may have
        // them. Keys still held for a pane box are first given back, since they cover fewer keys
        // and are registered in another way.
        if (!s_bKeysRegistered) {
            s_vTakeConfKeys();
        } else if (s_bLocalKeysRegistered) {
            s_vGiveBackKeys();
            s_vTakeConfKeys();
        }
    }
    const G_TEXT left = G_TEXT::InForm(pHead->pLeftChoice);
    const G_TEXT right = G_TEXT::InForm(pHead->pRightChoice);
    if (s_bVariableImage(pHead->eType)) {
        G_TEXT aLines[MAX_INPUT_LINES];
        for (U32 i = 0; i < MAX_INPUT_LINES; ++i) {
            aLines[i] = G_TEXT::InForm(pHead->apMultiLineStatement[i]);
        }
        U_DIALOG_vDrawDialogWithFixedImage(
            pBitmap, G_TEXT::InForm(pHead->pTitle), aLines,
            pHead->u32NumberOfInputLines, s_pFont(), left, right,
            pHead->eType == MESSAGE_BOX_TYPE_CONF_VARIABLE_WITH_IMAGE ? JUSTIFICATION_CENTER : JUSTIFICATION_LEFT,
            pHead->eType == MESSAGE_BOX_TYPE_CONF_VARIABLE_WITH_IMAGE_LEFT_JUSTIFIED_SCREEN_WIDE
                ? JUSTIFICATION_SCREEN_CENTER
                : JUSTIFICATION_CENTER,
            NoOption, YesOption, FALSE, 0, pHead->pIcon);
    } else {
        // A basic box normally has no labels, so fixed texts are passed in their place; the two
        // options, which follow the labels, still tell the dialog whether to offer them.
        const bool bBasic = pHead->eType == MESSAGE_BOX_TYPE_BASIC;
        U_DIALOG_vDrawDialogWithConfirm(pBitmap, s_TitleOf(pHead), G_TEXT::InForm(pHead->pStatement), s_pFont(),
                                        bBasic ? G_TEXT(No) : left, bBasic ? G_TEXT(Yes) : right, JUSTIFICATION_CENTER,
                                        JUSTIFICATION_CENTER, NoOption, YesOption, FALSE, 0);
    }
    // Checked after drawing, so the box is still in this frame and the signal asks for one without
    // it. Running out calls neither answer. pHead is freed here and must not be used afterwards.
    if (s_bExpired(pHead->u32Timer, &pHead->u32TimerExpire)) {
        s_vResetConfStateLocked();
        L_SEMA_Signal(SEMA_VIEW_UPDATE);
    }
}

void s_vDrawInfoHead(BITMAP *pBitmap)
{
    MESSAGEBOX_INFO_NODE *pHead = s_pInfo;
    // Text that comes with an icon is drawn in ASCII mode. The mode is a setting of the text
    // drawing as a whole, so it must be switched back right after the call or later texts would be
    // drawn in it too.
    if (pHead->eIcon != ICON_NULL) {
        G_TRUETYPE_vSetASCIIMode(TRUE);
    }
    U_DIALOG_vDrawDialogGenericNotificationWithIcon(pBitmap, G_TEXT::InForm(pHead->pStatement), pHead->eIcon);
    if (pHead->eIcon != ICON_NULL) {
        G_TRUETYPE_vSetASCIIMode(FALSE);
    }
    if (s_bExpired(pHead->u32Timer, &pHead->u32TimerExpire)) {
        // Unlinked directly, without a helper that gives back keys: those belong to another queue
        // and must survive the end of a notification.
        s_pInfo = pHead->pNext;
        s_vFreeInfo(pHead);
        L_SEMA_Signal(SEMA_VIEW_UPDATE);
    }
}

void s_vGood() { L_SEMA_Signal(SEMA_KEYCLICK_GOOD); }
void s_vBad() { L_SEMA_Signal(SEMA_KEYCLICK_BAD); }

// With a function set, the function decides about the sound; without one, the good click tells the
// user that the key was accepted.
void s_vCallOrClick(MESSAGEBOX_ACTION pfAction)
{
    if (pfAction != nullptr) {
        pfAction();
    } else {
        s_vGood();
    }
}

void s_vSetBaseMapState(U32 u32State)
{
    (void)H_DATABASE_bUpdateEverythingU32(FCID("IBMU"), u32State, P_NORMAL, D_UNKNOWN, nullptr, 0xFFFFFFFF);
}

// Type 8 keys by the update state "IBMU": TRUE when handled.
bool s_bBaseMapKey(const MSG_KEY_CHANGE *pKey)
{
    U32 u32State = 0;
    BOOLEAN bValid = FALSE;
    (void)H_DATABASE_bFetchU32(FCID("IBMU"), &u32State, &bValid, nullptr);
    const bool bEast = pKey->key == KEYBIT_CURSOR && pKey->cursor == CURSOR_EAST;
    const bool bWest = pKey->key == KEYBIT_CURSOR && pKey->cursor == CURSOR_WEST;
    const bool bExit = pKey->key == KEYBIT_EXIT;
    // In state 0 west declines and east goes on; in state 1 the sides are swapped, so east
    // declines and west goes on. EXIT declines in both. In any other state every key ends at the
    // bad click and the box stays.
    const bool bClose = (u32State == 0 && (bWest || bExit)) || (u32State == 1 && (bEast || bExit));
    if (bClose) {
        // Back to 0, so that T_MESSAGEBOX_vSetupUpdateBaseMapDialog accepts a new dialog; it
        // refuses while the state is not 0.
        s_vSetBaseMapState(0);
        s_bBasemapMessageSetup = FALSE;
        s_vGood();
        s_vResetConfStateLocked();
        return true;
    }
    // Moving to the next state returns FALSE although the key was used: TRUE would make
    // s_vHandleKey give the keys back, and the same box is still needed for the next question.
    if (u32State == 0 && bEast) {
        s_vSetBaseMapState(1);
        s_bBasemapMessageSetup = FALSE;
        s_vGood();
        return false;
    }
    if (u32State == 1 && bWest) {
        s_vSetBaseMapState(2);
        s_vGood();
        return false;
    }
    s_vBad();
    return false;
}

// A key on the head confirmation box: TRUE when it was handled.
bool s_bConfKey(const MSG_KEY_CHANGE *pKey)
{
    MESSAGEBOX_CONF_NODE *pHead = s_pConf;
    if (pHead->eType == MESSAGE_BOX_TYPE_UPDATE_BASE_MAP) {
        return s_bBaseMapKey(pKey);
    }
    if (pKey->key == KEYBIT_EXIT) {
        // The special warning has its functions swapped, with the confirm function in pNo, so EXIT
        // must call pYes there to decline. For all other types declining is pNo.
        s_vCallOrClick(pHead->eType == MESSAGE_BOX_TYPE_WARN_SPECIAL ? pHead->pYes : pHead->pNo);
        // The answer may have changed the queue; only this box goes.
        if (s_pConf == pHead) {
            s_vResetConfStateLocked();
        }
        return true;
    }
    if (pKey->key != KEYBIT_CURSOR) {
        s_vBad();
        return false;
    }
    // The cursor answers work the other way round: the box goes first and the function runs after
    // it, so the function finds a queue without this box. That frees the node, so the functions
    // come from this copy; its text pointers are dead by then.
    const MESSAGEBOX_CONF_NODE copy = *pHead;
    if (pKey->cursor == CURSOR_EAST) {
        // East is refused where there is nothing to answer: on an image box without a right-hand
        // function and on a box that can only be cancelled. On other types a missing function just
        // closes the box with the good click.
        if ((s_bVariableImage(copy.eType) && copy.pYes == nullptr) || copy.eType == MESSAGE_BOX_TYPE_CANCEL_ONLY) {
            s_vBad();
            return false;
        }
        s_vResetConfStateLocked();
        s_vCallOrClick(copy.pYes);
        return true;
    }
    if (pKey->cursor == CURSOR_WEST) {
        // An image box needs a function for west; a label alone is not enough, unlike for the
        // other types below.
        if (s_bVariableImage(copy.eType) && copy.pNo == nullptr) {
            s_vBad();
            return false;
        }
        // The function comes first and the label second: a function is called whether or not there
        // is a label, a label without a function closes the box with the good click, and with
        // neither the key is refused.
        if (copy.pNo != nullptr) {
            s_vResetConfStateLocked();
            copy.pNo();
            return true;
        }
        if (copy.pLeftChoice != nullptr) {
            s_vResetConfStateLocked();
            s_vGood();
            return true;
        }
    }
    s_vBad();
    return false;
}

// Answers the head pane box. East closes it whatever its type; west needs a function or a label.
// EXIT and the other keys get the bad click, so a pane box is not left that way.
bool s_bLocalKey(const MSG_KEY_CHANGE *pKey)
{
    // Taken before the removal for the same reason as in s_bConfKey: the node is freed before the
    // function in it is called.
    const MESSAGEBOX_LOCAL_CONF_NODE copy = *s_pLocalConf;
    if (pKey->key == KEYBIT_CURSOR && pKey->cursor == CURSOR_EAST) {
        s_vRemoveLocalHeadLocked();
        s_vCallOrClick(copy.pYes);
        return true;
    }
    if (pKey->key == KEYBIT_CURSOR && pKey->cursor == CURSOR_WEST) {
        if (copy.pNo != nullptr) {
            s_vRemoveLocalHeadLocked();
            copy.pNo();
            return true;
        }
        if (copy.pLeftChoice != nullptr) {
            s_vRemoveLocalHeadLocked();
            s_vGood();
            return true;
        }
    }
    s_vBad();
    return false;
}

void s_vHandleKey(const MSG_KEY_CHANGE *pKey)
{
    // Locking applies the waiting requests first, so the key goes to the box that is head after
    // them; a box whose removal was already asked for can no longer be answered.
    s_vLock();
    bool bHandled = false;
    // A confirmation box shuts the pane boxes off from the keys, even when it refuses the key.
    // Info boxes are not asked at all.
    if (s_pConf != nullptr) {
        bHandled = s_bConfKey(pKey);
    } else if (s_pLocalConf != nullptr) {
        bHandled = s_bLocalKey(pKey);
    }
    // The keys go back even if another box is waiting. The frame asked for here draws the new
    // head, which then registers what its own type needs. An unhandled key leaves both the box and
    // the keys in place.
    if (bHandled) {
        L_SEMA_Signal(SEMA_VIEW_UPDATE);
        s_bLocalKeysRegistered = FALSE;
        s_vGiveBackKeys();
    }
    s_vUnlock();
}

// Builds a box without its statement, which the caller adds and owns until it submits. Left goes
// to pNo and right to pYes, so these names mean sides and not always a refusal or an agreement.
MESSAGEBOX_CONF_NODE *s_pNewConf(const char *pTitle, const char *pLeft, const char *pRight,
                                 MESSAGEBOX_ACTION pfLeft, MESSAGEBOX_ACTION pfRight, U32 u32Timer,
                                 MESSAGE_BOX_TYPE eType)
{
    MESSAGEBOX_CONF_NODE *pNode = static_cast<MESSAGEBOX_CONF_NODE *>(H_MEMORY_pvMallocNoWait(sizeof(*pNode)));
    if (pNode == nullptr) {
        return nullptr;
    }
    // Clearing matters beyond tidiness: a zero u32TimerExpire means that the time has not started,
    // and null line pointers let s_vFreeConf take a half-built box.
    std::memset(pNode, 0, sizeof(*pNode));
    pNode->pTitle = pTitle;
    pNode->pLeftChoice = pLeft;
    pNode->pRightChoice = pRight;
    pNode->pNo = pfLeft;
    pNode->pYes = pfRight;
    pNode->u32Timer = u32Timer;
    pNode->TextJustification = JUSTIFICATION_CENTER;
    pNode->eType = eType;
    pNode->u32NumberOfInputLines = 1;
    return pNode;
}

// Without a label the left answer is not offered when the box is drawn, as s_vDrawConfHead goes by
// the label.
const char *s_pcNoIf(BOOLEAN bAllowed) { return bAllowed ? U_LANG_pcText(No) : nullptr; }

} // namespace

// --- Set-up ---

void T_MESSAGEBOX_vAddMessageBox(const char *pTitle, const char *pStatement, const char *pLeft, const char *pRight,
                                 MESSAGEBOX_ACTION pfLeftAction, MESSAGEBOX_ACTION pfRightAction, U32 u32Timer,
                                 MESSAGE_BOX_TYPE eType)
{
    MESSAGEBOX_CONF_NODE *pNode = s_pNewConf(pTitle, pLeft, pRight, pfLeftAction, pfRightAction, u32Timer, eType);
    // The text is copied so that the caller may change or free its own at once. A missing text
    // becomes an empty one, so every box added here has a statement.
    char *pCopy = s_pcCopyText(pStatement != nullptr ? pStatement : g_acEmptyText);
    // Either allocation may have failed alone, so both are released through the form that accepts
    // null. The node does not hold the copy yet, so nothing is freed twice.
    if (pNode == nullptr || pCopy == nullptr) {
        s_vFree(pNode);
        s_vFree(pCopy);
        return;
    }
    pNode->pStatement = pCopy;
    s_vSubmit(OP_ADD_CONF, pNode, nullptr, nullptr);
}

void T_MESSAGEBOX_vAddMessageBoxWithIcon(const char *pTitle, const char *const *pLines, const char *pLeft,
                                         const char *pRight, MESSAGEBOX_ACTION pfLeftAction,
                                         MESSAGEBOX_ACTION pfRightAction, U32 u32Timer, const ICON *pIcon,
                                         U32 u32NumberOfInputLines, MESSAGE_BOX_TYPE eType)
{
    if (pLines == nullptr || u32NumberOfInputLines == 0) {
        return;
    }
    // Lines beyond the fifth are dropped without notice: a call with 7 lines gives a box with the
    // first 5.
    if (u32NumberOfInputLines > MAX_INPUT_LINES) {
        u32NumberOfInputLines = MAX_INPUT_LINES;
    }
    MESSAGEBOX_CONF_NODE *pNode = s_pNewConf(pTitle, pLeft, pRight, pfLeftAction, pfRightAction, u32Timer, eType);
    if (pNode == nullptr) {
        return;
    }
    pNode->pIcon = pIcon;
    pNode->u32NumberOfInputLines = u32NumberOfInputLines;
    for (U32 i = 0; i < u32NumberOfInputLines; ++i) {
        pNode->apMultiLineStatement[i] =
            s_pcCopyText(pLines[i] != nullptr ? pLines[i] : g_acEmptyText, MAX_INPUT_LINE_BYTES + 1);
        if (pNode->apMultiLineStatement[i] == nullptr) {
            // Also frees the lines copied so far; the statement is still null at this point.
            s_vFreeConf(pNode);
            return;
        }
    }
    // The first line doubles as the statement, so that a removal by text finds an image box by its
    // first line, as shortened above. The line then gets a second copy of its own, so each pointer
    // has its own block.
    pNode->pStatement = pNode->apMultiLineStatement[0];
    pNode->apMultiLineStatement[0] = s_pcCopyText(pNode->pStatement);
    if (pNode->apMultiLineStatement[0] == nullptr) {
        s_vFreeConf(pNode);
        return;
    }
    s_vSubmit(OP_ADD_CONF, pNode, nullptr, nullptr);
}

void T_MESSAGEBOX_vAddInfo(const char *pStatement, U32 u32Timer, INFO_ICON_TYPE eIcon)
{
    MESSAGEBOX_INFO_NODE *pNode = static_cast<MESSAGEBOX_INFO_NODE *>(H_MEMORY_pvMallocNoWait(sizeof(*pNode)));
    char *pCopy = s_pcCopyText(pStatement != nullptr ? pStatement : g_acEmptyText);
    if (pNode == nullptr || pCopy == nullptr) {
        s_vFree(pNode);
        s_vFree(pCopy);
        return;
    }
    // The node is cleared only after both allocations are known to have worked, as it may be null
    // before that. The zero also marks the time-out as not started.
    std::memset(pNode, 0, sizeof(*pNode));
    pNode->pStatement = pCopy;
    pNode->eIcon = eIcon;
    pNode->u32Timer = u32Timer;
    s_vSubmit(OP_ADD_INFO, pNode, nullptr, nullptr);
}

void T_MESSAGEBOX_vAddLocalConfMessageBox(const char *pTitle, const char *pStatement, const char *pLeft,
                                          const char *pRight, MESSAGEBOX_ACTION pfLeftAction,
                                          MESSAGEBOX_ACTION pfRightAction, U32 u32Timer, MESSAGE_BOX_TYPE eType,
                                          FOURCHARID u32Fcid, SPLIT_WINDOW_TYPE eSplit, const ICON *pStatementIcon,
                                          const ICON *pLeftIcon, const ICON *pRightIcon)
{
    MESSAGEBOX_LOCAL_CONF_NODE *pNode =
        static_cast<MESSAGEBOX_LOCAL_CONF_NODE *>(H_MEMORY_pvMallocNoWait(sizeof(*pNode)));
    char *pCopy = s_pcCopyText(pStatement);
    // A missing text is allowed here and stays missing, so a null copy is a failure only when
    // there was a text to copy.
    if (pNode == nullptr || (pStatement != nullptr && pCopy == nullptr)) {
        log_me("msgbox: no memory for a pane box");
        s_vFree(pNode);
        s_vFree(pCopy);
        return;
    }
    std::memset(pNode, 0, sizeof(*pNode));
    pNode->pStatement = pCopy;
    pNode->pTitle = pTitle;
    pNode->pLeftChoice = pLeft;
    pNode->pRightChoice = pRight;
    pNode->pNo = pfLeftAction;
    pNode->pYes = pfRightAction;
    pNode->u32Timer = u32Timer;
    pNode->TextJustification = JUSTIFICATION_CENTER;
    pNode->eType = eType;
    pNode->u32SplitSizeFcid = u32Fcid;
    pNode->eViewSplit = eSplit;
    pNode->pStatementIcon = pStatementIcon;
    pNode->pLeftIcon = pLeftIcon;
    pNode->pRightIcon = pRightIcon;
    s_vSubmit(OP_ADD_LOCAL, pNode, nullptr, nullptr);
}

void T_MESSAGEBOX_vSetupConfMessageWithTitle(const char *pStatement, MESSAGEBOX_ACTION pNo, MESSAGEBOX_ACTION pYes,
                                             BOOLEAN bLeftChoiceAllowed, U32 u32Timer)
{
    T_MESSAGEBOX_vAddMessageBox(U_LANG_pcText(Confirm), pStatement, s_pcNoIf(bLeftChoiceAllowed),
                                U_LANG_pcText(Yes), pNo, pYes, u32Timer, MESSAGE_BOX_TYPE_CONF);
}

void T_MESSAGEBOX_vSetupConfMessageNoTitle(const char *pStatement, MESSAGEBOX_ACTION pNo, MESSAGEBOX_ACTION pYes,
                                           BOOLEAN bLeftChoiceAllowed, U32 u32Timer)
{
    T_MESSAGEBOX_vAddMessageBox(nullptr, pStatement, s_pcNoIf(bLeftChoiceAllowed), U_LANG_pcText(Yes), pNo, pYes,
                                u32Timer, MESSAGE_BOX_TYPE_CONF);
}

void T_MESSAGEBOX_vSetupConfMessageNoTitleWithCancel(const char *pStatement, MESSAGEBOX_ACTION pCancel, U32 u32Timer)
{
    // The cancel function sits in the left slot, so west and EXIT both call it. The right side has
    // neither label nor function, and the type makes s_bConfKey refuse east.
    T_MESSAGEBOX_vAddMessageBox(nullptr, pStatement, U_LANG_pcText(Cancel), nullptr, pCancel, nullptr, u32Timer,
                                MESSAGE_BOX_TYPE_CANCEL_ONLY);
}

void T_MESSAGEBOX_vSetupWarnMessageWithTitle(const char *pStatement, MESSAGEBOX_ACTION pNo, MESSAGEBOX_ACTION pYes,
                                             BOOLEAN bLeftChoiceAllowed, U32 u32Timer)
{
    T_MESSAGEBOX_vAddMessageBox(U_LANG_pcText(Warning), pStatement, s_pcNoIf(bLeftChoiceAllowed),
                                U_LANG_pcText(Yes), pNo, pYes, u32Timer, MESSAGE_BOX_TYPE_WARN);
}

// The choices stand the other way round: the left slot says "Yes" and holds
// the confirm function.
void T_MESSAGEBOX_vSetupLanguageModeChangeWarnMessageWithTitle(const char *pTitle, const char *pStatement,
                                                               MESSAGEBOX_ACTION pNo, MESSAGEBOX_ACTION pYes,
                                                               BOOLEAN bLeftChoiceAllowed, U32 u32Timer)
{
    // bLeftChoiceAllowed governs the "Yes" here, since that is the label in the left slot. The
    // functions are swapped along with the labels, and the type tells s_bConfKey to decline
    // through the right slot on EXIT.
    T_MESSAGEBOX_vAddMessageBox(pTitle, pStatement, bLeftChoiceAllowed ? U_LANG_pcText(Yes) : nullptr,
                                U_LANG_pcText(No), pYes, pNo, u32Timer, MESSAGE_BOX_TYPE_WARN_SPECIAL);
}

void T_MESSAGEBOX_vSetupBasicMessage(const char *pStatement, U32 u32Timer)
{
    // With no labels and no functions the box is a plain notice in the confirmation queue: it
    // holds up the boxes behind it until its time-out or a removal, and a timer of 0 leaves only
    // the removal.
    T_MESSAGEBOX_vAddMessageBox(nullptr, pStatement, nullptr, nullptr, nullptr, nullptr, u32Timer,
                                MESSAGE_BOX_TYPE_BASIC);
}

void T_MESSAGEBOX_vSetupVariableConfMessageWithFixedImage(const char *pTitle, const char *const *pLines,
                                                          U32 u32NumberOfInputLines, const char *pLeft,
                                                          const char *pRight, MESSAGEBOX_ACTION pNo,
                                                          MESSAGEBOX_ACTION pYes, const ICON *pIcon, U32 u32Timer,
                                                          BOOLEAN bTextCentered, BOOLEAN bBoxCentered)
{
    // Centred text decides first, and bBoxCentered is then not looked at. Only left-justified text
    // has two variants, one in a centred box and one across the screen.
    const MESSAGE_BOX_TYPE eType = bTextCentered ? MESSAGE_BOX_TYPE_CONF_VARIABLE_WITH_IMAGE
                                   : bBoxCentered
                                       ? MESSAGE_BOX_TYPE_CONF_VARIABLE_WITH_IMAGE_LEFT_JUSTIFIED
                                       : MESSAGE_BOX_TYPE_CONF_VARIABLE_WITH_IMAGE_LEFT_JUSTIFIED_SCREEN_WIDE;
    T_MESSAGEBOX_vAddMessageBoxWithIcon(pTitle, pLines, pLeft, pRight, pNo, pYes, u32Timer, pIcon,
                                        u32NumberOfInputLines, eType);
}

void T_MESSAGEBOX_vSetupUpdateBaseMapDialog(U32 u32CurrentVersion, U32 u32NewVersion, U32 u32MinorVersion)
{
    U32 u32State = 0;
    BOOLEAN bValid = FALSE;
    // A state other than 0 means the user has already moved past the first question, and a new
    // dialog would start that over. If the state cannot be read, the dialog is shown.
    if (H_DATABASE_bFetchU32(FCID("IBMU"), &u32State, &bValid, nullptr) && u32State != 0) {
        std::printf("Already popup and during the handle, cannot popup again\n");
        return;
    }
    // Static because the node keeps the title and labels by pointer. The same text fills all the
    // slots, so the box has both labels; it has no functions, as s_bBaseMapKey works from the
    // state instead.
    static const char s_acIbmu[] = "IBMU";
    MESSAGEBOX_CONF_NODE *pNode = s_pNewConf(s_acIbmu, s_acIbmu, s_acIbmu, nullptr, nullptr, 0,
                                             MESSAGE_BOX_TYPE_UPDATE_BASE_MAP);
    char *pCopy = s_pcCopyText(s_acIbmu);
    if (pNode == nullptr || pCopy == nullptr) {
        s_vFree(pNode);
        s_vFree(pCopy);
        return;
    }
    pNode->pStatement = pCopy;
    s_u32CurrentBaseMap = u32CurrentVersion;
    s_u32NewBaseMap = u32NewVersion;
    s_u32MinorVersion = u32MinorVersion;
    // A kind of its own, so that the check of the head is made under the resource when the request
    // is applied; the queue cannot be read here.
    s_vSubmit(OP_ADD_BASE_MAP, pNode, nullptr, nullptr);
}

void T_MESSAGEBOX_vSetupInfoMessage(const char *pStatement, U32 u32Timer)
{
    T_MESSAGEBOX_vAddInfo(pStatement, u32Timer, ICON_NULL);
}

void T_MESSAGEBOX_vSetupInfoMessageWithIcon(const char *pStatement, INFO_ICON_TYPE eIcon, U32 u32Timer)
{
    T_MESSAGEBOX_vAddInfo(pStatement, u32Timer, eIcon);
}

void T_MESSAGEBOX_vSetupLocalBasicMessage(const char *pStatement, U32 u32Timer, FOURCHARID u32Fcid,
                                          SPLIT_WINDOW_TYPE eSplit)
{
    T_MESSAGEBOX_vAddLocalConfMessageBox(nullptr, pStatement, nullptr, nullptr, nullptr, nullptr, u32Timer,
                                         MESSAGE_BOX_TYPE_BASIC, u32Fcid, eSplit, nullptr, nullptr, nullptr);
}

void T_MESSAGEBOX_vSetupLocalConfMessageWithTitle(const char *pStatement, MESSAGEBOX_ACTION pNo,
                                                  MESSAGEBOX_ACTION pYes, BOOLEAN bLeftChoiceAllowed, U32 u32Timer,
                                                  FOURCHARID u32Fcid, SPLIT_WINDOW_TYPE eSplit)
{
    T_MESSAGEBOX_vAddLocalConfMessageBox(U_LANG_pcText(Confirm), pStatement, s_pcNoIf(bLeftChoiceAllowed),
                                         U_LANG_pcText(Yes), pNo, pYes, u32Timer, MESSAGE_BOX_TYPE_CONF, u32Fcid,
                                         eSplit, nullptr, nullptr, nullptr);
}

void T_MESSAGEBOX_vSetupLocalConfMessageNoTitle(const char *pStatement, MESSAGEBOX_ACTION pNo, MESSAGEBOX_ACTION pYes,
                                                BOOLEAN bLeftChoiceAllowed, U32 u32Timer, FOURCHARID u32Fcid,
                                                SPLIT_WINDOW_TYPE eSplit)
{
    T_MESSAGEBOX_vAddLocalConfMessageBox(nullptr, pStatement, s_pcNoIf(bLeftChoiceAllowed), U_LANG_pcText(Yes), pNo,
                                         pYes, u32Timer, MESSAGE_BOX_TYPE_CONF, u32Fcid, eSplit, nullptr, nullptr,
                                         nullptr);
}

void T_MESSAGEBOX_vSetupLocalConfMessageWithTitleAndLabels(
    const char *pTitle, const char *pStatement, const ICON *pStatementIcon, const char *pLeftLabel,
    const ICON *pLeftIcon, MESSAGEBOX_ACTION pNo, const char *pRightLabel, const ICON *pRightIcon,
    MESSAGEBOX_ACTION pYes, BOOLEAN bLeftChoiceAllowed, U32 u32Timer, FOURCHARID u32Fcid, SPLIT_WINDOW_TYPE eSplit)
{
    // Only the label depends on bLeftChoiceAllowed. The left icon is passed on in any case, and
    // T_MESSAGEBOX_vDrawLocalMessageBoxLayer offers the left answer if there is a label or an
    // icon.
    T_MESSAGEBOX_vAddLocalConfMessageBox(pTitle, pStatement, bLeftChoiceAllowed ? pLeftLabel : nullptr, pRightLabel,
                                         pNo, pYes, u32Timer, MESSAGE_BOX_TYPE_CONF, u32Fcid, eSplit, pStatementIcon,
                                         pLeftIcon, pRightIcon);
}

// --- Removal ---

void T_MESSAGEBOX_vRemoveAllMatching(const char *pStatement)
{
    // The request may be applied after this call has returned, so it needs its own text. A null
    // text gives no copy, and then no request is made.
    char *pCopy = s_pcCopyText(pStatement);
    if (pCopy != nullptr) {
        s_vSubmit(OP_REMOVE_MATCHING, nullptr, pCopy, nullptr);
    }
}

void T_MESSAGEBOX_vRemoveAllMatchingInfo(const char *pStatement)
{
    char *pCopy = s_pcCopyText(pStatement);
    if (pCopy != nullptr) {
        s_vSubmit(OP_REMOVE_MATCHING_INFO, nullptr, pCopy, nullptr);
    }
}

// The icon is not copied, since its address is what identifies the box.
void T_MESSAGEBOX_vRemoveAllMatchingIcon(const ICON *pIcon) { s_vSubmit(OP_REMOVE_MATCHING_ICON, nullptr, nullptr, pIcon); }

void T_MESSAGEBOX_vRemoveBaseMapUpdate() { s_vSubmit(OP_REMOVE_BASE_MAP, nullptr, nullptr, nullptr); }

// Removes one box, the head at the time the request is applied. After an add to an empty queue
// that is the box just added; with others waiting it is the oldest.
void T_MESSAGEBOX_vResetConfState() { s_vSubmit(OP_RESET_CONF, nullptr, nullptr, nullptr); }

// --- Layers ---

void T_MESSAGEBOX_vDrawMessageBoxLayer(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec)
{
    (void)psWindowSpec;
    // A frame that cannot have the boxes within 100 ms goes on without them.
    if (!s_bLockTime(100)) {
        return;
    }
    // The confirmation box is drawn before the info box, so a notification is painted later and
    // lies on top where the two overlap.
    if (s_pConf != nullptr) {
        s_vDrawConfHead(pBitmap);
    }
    if (s_pInfo != nullptr) {
        s_vDrawInfoHead(pBitmap);
    }
    s_vUnlock();
}

void T_MESSAGEBOX_vDrawLocalMessageBoxLayer(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec)
{
    (void)psWindowSpec;
    if (!s_bLockTime(100)) {
        return;
    }
    MESSAGEBOX_LOCAL_CONF_NODE *pHead = s_pLocalConf;
    if (pHead == nullptr) {
        s_vUnlock();
        return;
    }
    // A full-window box counts as at home in whatever split is current; any other box only while
    // its own pane is.
    const bool bOwnPane = pHead->eViewSplit == SPLIT_FULL_WINDOW || U_VIEW_eCurrentSplit() == pHead->eViewSplit;
    // A box whose pane is not the current one must not catch the cursor. It stays queued and is
    // still drawn, and takes the key again in a later frame when its pane is current.
    if (s_bLocalKeysRegistered && !bOwnPane) {
        s_vGiveBackKeys();
    }
    G_TEXT title;
    BOOLEAN NoOption = FALSE;
    BOOLEAN YesOption = FALSE;
    // Only this type has a title, answers and keys in a pane; other types are drawn as a plain
    // text with both options off.
    if (pHead->eType == MESSAGE_BOX_TYPE_CONF) {
        title = pHead->pTitle != nullptr ? G_TEXT::InForm(pHead->pTitle) : G_TEXT(Confirm);
        // Keys already held are left alone, as they may belong to a confirmation box, which has
        // the first claim on them.
        if (!s_bKeysRegistered && bOwnPane) {
            s_vGiveBackKeys();
            s_vTakeLocalKeys();
        }
        NoOption = pHead->pLeftChoice != nullptr || pHead->pLeftIcon != nullptr;
        YesOption = pHead->pRightChoice != nullptr || pHead->pRightIcon != nullptr;
    }
    // Made signed so that the subtraction from 800 below is done in signed numbers.
    const S32 s32XOrigin = static_cast<S32>(SHELL_INFO_u32XOrigin());
    S32 s32Left = s32XOrigin;
    S32 s32Right = 800;
    if (pHead->u32SplitSizeFcid != 0) {
        // Half the width is the fallback when the fetch leaves the variable as it was.
        U32 u32Percent = 50;
        BOOLEAN bValid = FALSE;
        (void)H_DATABASE_bFetchU32(pHead->u32SplitSizeFcid, &u32Percent, &bValid, nullptr);
        s32Left = T_VIEW_s32SplitViewClipLeft(800, static_cast<S32>(u32Percent), pHead->eViewSplit);
        if (pHead->eViewSplit == SPLIT_LEFT_WINDOW) {
            // The percentage applies to the width right of the origin. With an origin of 160 and
            // 50 percent this gives 160 + 0.5 * 640 = 480. Other panes keep the right edge at 800
            // and differ by their left edge.
            s32Right = s32XOrigin + static_cast<S32>(u32Percent * 0.01 * (800 - s32XOrigin));
        }
    }
    const G_TEXT left = pHead->pLeftChoice != nullptr ? G_TEXT::InForm(pHead->pLeftChoice) : G_TEXT(No);
    // A right-hand answer that has an icon and no label gets an empty text, so the default "Yes"
    // does not stand beside the icon.
    const G_TEXT right = pHead->pRightChoice != nullptr ? G_TEXT::InForm(pHead->pRightChoice)
                         : pHead->pRightIcon == nullptr ? G_TEXT(Yes)
                                                        : G_TEXT();
    U_DIALOG_vDrawLocalDialogWithConfirm(pBitmap, title, G_TEXT::InForm(pHead->pStatement), s_pFont(), left, right,
                                         JUSTIFICATION_CENTER, JUSTIFICATION_CENTER, NoOption, YesOption, FALSE, 0,
                                         s32Left, s32Right, pHead->pStatementIcon, pHead->pLeftIcon,
                                         pHead->pRightIcon);
    // As with the other queues, the box goes after it has been drawn and no answer is called.
    if (s_bExpired(pHead->u32Timer, &pHead->u32TimerExpire)) {
        s_vRemoveLocalHeadLocked();
        L_SEMA_Signal(SEMA_VIEW_UPDATE);
    }
    s_vUnlock();
}

// --- Task ---

void T_MESSAGEBOX_vHandleMessage(GENERIC_MESSAGE *pMsg)
{
    switch (pMsg->Cmd) {
    case CMD_ID_KEY_CHANGE:
        // The cast rests on the command: a message with this id is laid out as a MSG_KEY_CHANGE,
        // so no other command may be sent down this path.
        s_vHandleKey(reinterpret_cast<MSG_KEY_CHANGE *>(pMsg));
        break;
    case CMD_ID_RUN_SYSTEM:
        // A true result is taken to mean that the entry already belongs to another task. Keys
        // would then go to the wrong mailbox, so this ends in a fatal error before the layers are
        // registered.
        if (H_DATABASE_bUpdateEverythingU32(FCID("TMBX"), M_MESSAGEBOX, P_NORMAL, D_MAILBOX, nullptr, 0xFFFFFFFF)) {
            ERROR_vFatal(__FILE__, __LINE__, "Somebody else registered the MessageBox Task Maibox");
        }
        (void)U_VIEW_bRegisterLayer(T_MESSAGEBOX_vDrawMessageBoxLayer, MESSAGEBOX_LAYER, USED_BY_ALL, 0, 0, TRUE,
                                    nullptr, nullptr, nullptr);
        (void)U_VIEW_bRegisterLayer(T_MESSAGEBOX_vDrawLocalMessageBoxLayer, SWEEP_NOTE_LAYER, USED_BY_ALL, 0, 0,
                                    TRUE, nullptr, nullptr, nullptr);
        break;
    case CMD_ID_SHUTDOWN:
        (void)U_VIEW_bUnRegisterLayer(MESSAGEBOX_LAYER);
        (void)U_VIEW_bUnRegisterLayer(SWEEP_NOTE_LAYER);
        break;
    default:
        break;
    }
}

void T_MESSAGEBOX_vMain()
{
    L_TASK_LOG_ENTRY();
    for (;;) {
        (void)L_SEMA_Wait(SEMA_MBOX_MESSAGEBOX);
        // One signal may stand for several messages, so the mailbox is emptied before the task
        // waits again.
        while (GENERIC_MESSAGE *pMsg = L_MBOX_Receive(M_MESSAGEBOX)) {
            T_MESSAGEBOX_vHandleMessage(pMsg);
            // The message is released as soon as it is handled, so a handler must not keep a
            // pointer into it.
            H_MEMORY_vDumpMail(pMsg);
        }
    }
}

U32 T_MESSAGEBOX_u32Count(U32 u32Queue)
{
    // This waits for the resource, unlike the set-up and removal calls, so it must not be called
    // with a navigation lock held. Requests made before the call are included in the count.
    s_vLock();
    // 0 is the confirmation queue and 1 the info queue; any other number counts the pane boxes.
    const U32 u32Count = u32Queue == 0   ? s_u32Length(s_pConf)
                         : u32Queue == 1 ? s_u32Length(s_pInfo)
                                         : s_u32Length(s_pLocalConf);
    s_vUnlock();
    return u32Count;
}

void T_MESSAGEBOX_vSetClock(U32 (*pfnClock)())
{
    // Null brings back the free-running timer. Expiry times already stored are not converted, so a
    // new clock should be set before a timed box is first drawn.
    s_pfnClock = pfnClock != nullptr ? pfnClock : H_TICK_u32ReadFreeRunningTimerInMilliSeconds;
}

void T_MESSAGEBOX_vReset()
{
    // Locking applies the waiting requests first, so boxes submitted but not yet queued are freed
    // with the rest. No answers are called.
    s_vLock();
    while (s_pConf != nullptr) {
        MESSAGEBOX_CONF_NODE *p = s_pConf;
        s_pConf = p->pNext;
        s_vFreeConf(p);
    }
    while (s_pInfo != nullptr) {
        MESSAGEBOX_INFO_NODE *p = s_pInfo;
        s_pInfo = p->pNext;
        s_vFreeInfo(p);
    }
    while (s_pLocalConf != nullptr) {
        MESSAGEBOX_LOCAL_CONF_NODE *p = s_pLocalConf;
        s_pLocalConf = p->pNext;
        s_vFreeLocal(p);
    }
    // The flags are cleared without a call to the keyboard, so the next box that needs keys
    // registers them anew when it is drawn.
    s_bKeysRegistered = FALSE;
    s_bLocalKeysRegistered = FALSE;
    s_bBasemapMessageSetup = FALSE;
    s_vUnlock();
}
