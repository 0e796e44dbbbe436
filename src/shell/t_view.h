// The view task: composes every frame from the registered layers and shows it.
// Besides its body it offers calls that other tasks make on their own threads:
// the split-pane geometry, the next-view choice, the expedited redraw request,
// queries on the layer list and the loading of a card picture into a page.
#pragma once

#include "datadict.h"
#include "g_types.h"
#include "layer_id.h"
#include "lsvc_config.h"
#include "message.h"
#include "split_window_type.h"
#include "t_mmc_message.h"
#include "types.h"
#include "u_view.h"

// CMD_ID_SET_VIEW: show the named view (sent by the view-selection menu).
typedef struct tag_MSG_LAYER_FROM_HOT {
    GENERIC_MESSAGE header;
    U32 layer; // the LAYER_ID to show
} MSG_LAYER_FROM_HOT;


// The task body (VIEWTASK).
void T_VIEW_vMain(void);

// A view change: cancels the frame in progress and draws the next one at once,
// at a raised priority.
void T_VIEW_vRequestExpeditedViewUpdate(void);
// Writes "CVEW" and abandons the frame in progress.
void T_VIEW_vSetBackgroundLayer(LAYER_ID layer);
// The next selectable view after the current one, wrapping; -2 when none.
void T_VIEW_vSetNextBackgroundLayer(void);
// The view changed since the frame in progress started.
BOOLEAN T_VIEW_bViewChangedWhileRendering(void);
// The frame in progress is to be abandoned; a long draw function may poll it.
BOOLEAN T_VIEW_bViewUpdateCancelled(void);
// Sets both flags above (the view-key task after its own view change).
void T_VIEW_vMarkViewChanged(void);
// Frames started since the previous call.
S32 T_VIEW_s32RefreshesSinceLastRequest(void);
// A layer with that LAYER_ID is registered (visible or not).
BOOLEAN T_VIEW_bIsLayerActive(LAYER_ID layer);

// Split geometry for tasks that lay out their own drawing: W the view width,
// s32Percent the left (or upper) pane's share.
S32 T_VIEW_s32SplitViewLeftWidth(S32 s32Width, S32 s32Percent);
S32 T_VIEW_s32SplitViewRightWidth(S32 s32Width, S32 s32Percent);
S32 T_VIEW_s32SplitViewClipLeft(S32 s32Width, S32 s32Percent, SPLIT_WINDOW_TYPE ePane);
S32 T_VIEW_s32SplitViewClipRight(S32 s32Width, S32 s32Percent, SPLIT_WINDOW_TYPE ePane);

// Loads a card picture into *ppBitmap (a borrowed page when *ppBitmap is
// null); the caller's semaphore is signalled when it is there. FALSE when no
// page is free, the name is refused or no card task runs.
BOOLEAN T_VIEW_bRequestSnapshotImage(BITMAP **ppBitmap, const char *pcFileName, SEMA sema);

// Pane decorations of split views.
void T_VIEW_vDrawPaneHighlight(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
void T_VIEW_vDrawArrow(BITMAP *pBitmap, SPLIT_WINDOW_TYPE ePane, POINT ptAnchor);
// The blinking simulation notice (a layer of every view).
void T_VIEW_vDrawSimMessage(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);

// The view whose name (upper case) is pcName, made visible; UNKNOWN_VIEW when none.
LAYER_ID T_VIEW_GetSelectableView(const char *pcName);
