// Yes/no questions of the navigation screens. T_NAV_CONF_vSetup hands the
// question to the message-box task. Beside it the module keeps a queue of
// confirmation boxes of its own, drawn as the layer NAV_CONF_LAYER and
// answered with the cursor (east: right choice, west: left choice) and EXIT
// (left choice) through the navigation task's keys; only its head is shown.
//
// The queue is guarded by RES_NAV_CONF (lock level: a task-level resource,
// see lock_order.h); the answers run inside it.
#pragma once

#include "g_icon.h"
#include "g_types.h"
#include "types.h"
#include "u_dialog.h"
#include "u_keyboard.h"
#include "u_view.h"

// Lines a queued statement keeps; longer statements are cut here.
inline constexpr int NAV_CONF_MAX_LINES = 10;
// Bytes of the render's line buffer: 100 of text and two zero bytes.
inline constexpr U32 NAV_CONF_LINE_BYTES = 102;

typedef void (*NAV_CONF_ACTION)();

// One queued confirmation (a block from H_MEMORY_pvMalloc).
typedef struct CONF_INFO_TAG {
    struct CONF_INFO_TAG *pNext;        // next queued; null at the tail
    const char *pStatement;             // question text, not copied: valid while queued; key of removal
    U32 nLang;                          // language the text was split for
    int nLines;                         // lines used in lines (at most NAV_CONF_MAX_LINES)
    LINEOFTEXT lines[NAV_CONF_MAX_LINES]; // the statement split into lines (views into it)
    NAV_CONF_ACTION pYes;               // right choice; may be null
    NAV_CONF_ACTION pNo;                // left choice and EXIT; may be null
    const char *pTitle;                 // title text or null
    const ICON *pTitleIcon;             // title icon or null
    const char *pLeftChoice;            // text of the left choice
    const char *pRightChoice;           // text of the right choice
} CONF_INFO_NODE;

// Asks through the message-box task: "Confirm:" with the statement, "No" and
// "Yes"; the task calls pYes or pNo on its own thread.
void T_NAV_CONF_vSetup(const char *pStatement, void (*pYes)(), void (*pNo)());
// Queues a confirmation; the first one takes the keys and the layer. The
// texts are in the current language's form and are not copied: they stay
// valid while the confirmation is queued.
void T_NAV_CONF_vShowOptions(const char *pTitle, const ICON *pTitleIcon, const char *pStatement,
                             const char *pLeftChoice, const char *pRightChoice, NAV_CONF_ACTION pfLeftAction,
                             NAV_CONF_ACTION pfRightAction);
// TRUE when the key was the queue's (EXIT or the cursor while a box is up).
BOOLEAN T_NAV_CONF_bHandleKeys(MSG_KEY_CHANGE *pMsg);
// Empties the queue (the priority is not used).
void T_NAV_CONF_vReset(U32 u32Priority);
// Removes every queued confirmation whose statement is this pointer.
void T_NAV_CONF_vRemoveAllMatching(const char *pStatement);
// The layer: the head of the queue, centred right of the first 160 pixels.
void T_NAV_CONF_vRender(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
