// Layer registration calls: each builds one message for the view task.
#include "u_view.h"

#include "h_database.h"
#include "h_memory.h"
#include "l_mbox.h"
#include "shell_client.h"

namespace {

// Fills the fields common to every registration and leaves eLocation, fcidSplitControl and
// bHorizontalSplit to s_bRegisterSplit. The draw function and the text tables go in as bare
// pointers and the post does not wait, so what they point to must outlive the caller's stack
// frame.
MSG_REGISTER_LAYER *s_pNewRegistration(DRAW_FUNCTION pDrawFunction, LAYER_ID layer, LAYER_ID where_used, U32 user,
                                       FOURCHARID fcidDisplayFlag, BOOLEAN bDisplay, TEXT_TABLE pPlaybackString,
                                       TEXT_TABLE pSimString, TEXT_TABLE pPOSString)
{
    auto *pMsg = U_SHELL_pNewMessage<MSG_REGISTER_LAYER>(CMD_ID_REGISTER_LAYER);
    pMsg->layer = layer;
    pMsg->where_used = where_used;
    pMsg->pDrawFunction = pDrawFunction;
    pMsg->fcidDisplayFlag = fcidDisplayFlag;
    pMsg->bDisplay = bDisplay;
    pMsg->user = user;
    pMsg->pPlaybackString = pPlaybackString;
    pMsg->pSimString = pSimString;
    pMsg->pPOSString = pPOSString;
    return pMsg;
}

// The single path behind the three public register calls. TRUE means the message was posted, not
// that the layer has been inserted, because the view task handles it later on its own thread.
BOOLEAN s_bRegisterSplit(DRAW_FUNCTION pDrawFunction, LAYER_ID layer, LAYER_ID where_used, U32 user,
                         FOURCHARID fcidDisplayFlag, BOOLEAN bDisplay, TEXT_TABLE pPlaybackString,
                         TEXT_TABLE pSimString, TEXT_TABLE pPOSString, SPLIT_WINDOW_TYPE eLocation,
                         FOURCHARID fcidSplitControl, BOOLEAN bHorizontal)
{
    MBOX mbox = 0;
    // The mailbox is looked up before a message is created, so this early return has no message to
    // release.
    if (!U_SHELL_bFindMailbox(FCID("TVUE"), &mbox)) {
        return FALSE;
    }
    MSG_REGISTER_LAYER *pMsg = s_pNewRegistration(pDrawFunction, layer, where_used, user, fcidDisplayFlag, bDisplay,
                                                  pPlaybackString, pSimString, pPOSString);
    // The pane fields are set before the post, since the view task may read the message as soon as
    // it is in the mailbox.
    pMsg->eLocation = eLocation;
    pMsg->fcidSplitControl = fcidSplitControl;
    pMsg->bHorizontalSplit = bHorizontal;
    return U_SHELL_bPost(mbox, pMsg);
}

// Names what to remove by layer and pane together, so one pane of a split view can go while the
// other stays. It keeps the order of s_bRegisterSplit: mailbox first, then the message, then the
// post.
BOOLEAN s_bUnregister(LAYER_ID layer, SPLIT_WINDOW_TYPE eLocation)
{
    MBOX mbox = 0;
    if (!U_SHELL_bFindMailbox(FCID("TVUE"), &mbox)) {
        return FALSE;
    }
    auto *pMsg = U_SHELL_pNewMessage<MSG_UNREGISTER_LAYER>(CMD_ID_UNREGISTER_LAYER);
    pMsg->layer = layer;
    pMsg->eLocation = eLocation;
    return U_SHELL_bPost(mbox, pMsg);
}

} // namespace

BOOLEAN U_VIEW_bRegisterLayer(DRAW_FUNCTION pDrawFunction, LAYER_ID layer, LAYER_ID where_used, U32 user,
                              FOURCHARID fcidDisplayFlag, BOOLEAN bDisplay, TEXT_TABLE pPlaybackString,
                              TEXT_TABLE pSimString, TEXT_TABLE pPOSString)
{
    // A full-window layer has no split: the horizontal flag stays zero (the
    // message is zero-filled) and is never read for it.
    return s_bRegisterSplit(pDrawFunction, layer, where_used, user, fcidDisplayFlag, bDisplay, pPlaybackString,
                            pSimString, pPOSString, SPLIT_FULL_WINDOW, 0, FALSE);
}

// Each call registers one pane, so a view with two panes takes two calls with the same layer, one
// with SPLIT_LEFT_WINDOW and one with SPLIT_RIGHT_WINDOW.
BOOLEAN U_VIEW_bRegisterLayerSplit(DRAW_FUNCTION pDrawFunction, LAYER_ID layer, LAYER_ID where_used, U32 user,
                                   FOURCHARID fcidDisplayFlag, BOOLEAN bDisplay, TEXT_TABLE pPlaybackString,
                                   TEXT_TABLE pSimString, TEXT_TABLE pPOSString, SPLIT_WINDOW_TYPE eLocation,
                                   FOURCHARID fcidSplitControl)
{
    return s_bRegisterSplit(pDrawFunction, layer, where_used, user, fcidDisplayFlag, bDisplay, pPlaybackString,
                            pSimString, pPOSString, eLocation, fcidSplitControl, FALSE);
}

// Differs from U_VIEW_bRegisterLayerSplit only in the final TRUE, which makes pane 2 the upper and
// pane 3 the lower one.
BOOLEAN U_VIEW_bRegisterLayerSplitHorizontal(DRAW_FUNCTION pDrawFunction, LAYER_ID layer, LAYER_ID where_used,
                                             U32 user, FOURCHARID fcidDisplayFlag, BOOLEAN bDisplay,
                                             TEXT_TABLE pPlaybackString, TEXT_TABLE pSimString,
                                             TEXT_TABLE pPOSString, SPLIT_WINDOW_TYPE eLocation,
                                             FOURCHARID fcidSplitControl)
{
    return s_bRegisterSplit(pDrawFunction, layer, where_used, user, fcidDisplayFlag, bDisplay, pPlaybackString,
                            pSimString, pPOSString, eLocation, fcidSplitControl, TRUE);
}

// Counterpart of U_VIEW_bRegisterLayer: both use SPLIT_FULL_WINDOW. A pane registered through a
// split call is removed with U_VIEW_bUnRegisterLayerSplit instead.
BOOLEAN U_VIEW_bUnRegisterLayer(LAYER_ID layer)
{
    return s_bUnregister(layer, SPLIT_FULL_WINDOW);
}

// eLocation has to be the pane given at registration.
BOOLEAN U_VIEW_bUnRegisterLayerSplit(LAYER_ID layer, SPLIT_WINDOW_TYPE eLocation)
{
    return s_bUnregister(layer, eLocation);
}

LAYER_ID U_VIEW_eCurrentView(void)
{
    S32 s32View = 0;
    // A failed read returns the explicit "no view" value, so the initial 0 of s32View is not
    // passed off as a layer id.
    if (H_DATABASE_bFetchS32(FCID("CVEW"), &s32View, nullptr, nullptr) == FALSE) {
        return NO_VIEW_PRIORITY;
    }
    // The stored number is cast without a range check, so callers get whatever id the database
    // holds.
    return static_cast<LAYER_ID>(s32View);
}

SPLIT_WINDOW_TYPE U_VIEW_eCurrentSplit(void)
{
    S32 s32Pane = 0;
    // Same rule as for the view: a failed read yields NO_SPLIT_WINDOW rather than the initial 0.
    if (H_DATABASE_bFetchS32(FCID("CVAS"), &s32Pane, nullptr, nullptr) == FALSE) {
        return NO_SPLIT_WINDOW;
    }
    return static_cast<SPLIT_WINDOW_TYPE>(s32Pane);
}
