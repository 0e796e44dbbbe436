// Client calls of the view task: how every task puts its screen elements on
// the screen. A screen element is a layer: a draw function registered under a
// LAYER_ID. The calls run on the caller's thread, build one message each and
// post it to the view task ("TVUE") without waiting; they return FALSE and send
// nothing while the view task has not published its mailbox.
#pragma once

#include "datadict.h"
#include "g_types.h"
#include "layer_id.h"
#include "message.h"
#include "split_window_type.h"
#include "types.h"
#include "u_lang.h"

// A clip rectangle, inclusive, y growing upward (top > bottom).
typedef struct tag_WINDOW_LOCATION {
    PIXEL s32ClipLeft;   // smallest x a draw function may touch
    PIXEL s32ClipTop;    // largest y
    PIXEL s32ClipRight;  // largest x
    PIXEL s32ClipBottom; // smallest y
} WINDOW_LOCATION;

// What a draw function is told about the pane it draws. The view task owns
// the one instance and hands it to each draw call; a draw function must not
// keep the pointer.
typedef struct tag_WINDOW_SPECIFICATION {
    LAYER_ID currentLayer;            // the current view ("CVEW"); NO_VIEW_PRIORITY before the first
    SPLIT_WINDOW_TYPE activeWindow;   // the active pane of a split view ("CVAS")
    SPLIT_WINDOW_TYPE drawWindowType; // the pane being drawn
    WINDOW_LOCATION drawWindow;       // its clip rectangle: draw only inside it
    BOOLEAN bExpedited;               // TRUE while an expedited frame (a view change) is drawn
    U32 u32User;                      // the owner's value given at registration
} WINDOW_SPECIFICATION;

// The layer drawing contract: draw into the bitmap, only inside drawWindow.
typedef void (*DRAW_FUNCTION)(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);

// A per-language text table, as the layer notices and view names are given.
typedef const char *const *TEXT_TABLE;

// CMD_ID_REGISTER_LAYER: insert a layer, or a pane of a split view.
typedef struct tag_MSG_REGISTER_LAYER {
    GENERIC_MESSAGE header;
    LAYER_ID layer;                   // identity and drawing order
    LAYER_ID where_used;              // 0 a view, -1 an overlay of every view, else the view it overlays
    DRAW_FUNCTION pDrawFunction;      // the draw function
    FOURCHARID fcidDisplayFlag;       // a view's visibility setting (BOOLEAN key), 0 for none
    BOOLEAN bDisplay;                 // default visibility, written back on a factory reset
    U32 user;                         // handed to the draw function in u32User
    TEXT_TABLE pPlaybackString;       // notice for the playback state, or null
    TEXT_TABLE pSimString;            // notice for the simulation state, or null
    TEXT_TABLE pPOSString;            // notice for the point-of-sale state, or null
    SPLIT_WINDOW_TYPE eLocation;      // SPLIT_FULL_WINDOW, SPLIT_LEFT_WINDOW or SPLIT_RIGHT_WINDOW
    FOURCHARID fcidSplitControl;      // split position setting (percent of the left/upper pane), 0 for none
    BOOLEAN bHorizontalSplit;         // pane 2 is the upper, pane 3 the lower
    BOOLEAN flag;                     // written by the view task: TRUE when inserted; nobody reads it
} MSG_REGISTER_LAYER;

// CMD_ID_UNREGISTER_LAYER: remove a layer or one pane of it.
typedef struct tag_MSG_UNREGISTER_LAYER {
    GENERIC_MESSAGE header;
    LAYER_ID layer;              // the layer
    SPLIT_WINDOW_TYPE eLocation; // the pane; SPLIT_FULL_WINDOW for a full-window layer
    BOOLEAN flag;                // written by the view task: TRUE when removed
} MSG_UNREGISTER_LAYER;

BOOLEAN U_VIEW_bRegisterLayer(DRAW_FUNCTION pDrawFunction, LAYER_ID layer, LAYER_ID where_used, U32 user,
                              FOURCHARID fcidDisplayFlag, BOOLEAN bDisplay, TEXT_TABLE pPlaybackString,
                              TEXT_TABLE pSimString, TEXT_TABLE pPOSString);
BOOLEAN U_VIEW_bRegisterLayerSplit(DRAW_FUNCTION pDrawFunction, LAYER_ID layer, LAYER_ID where_used, U32 user,
                                   FOURCHARID fcidDisplayFlag, BOOLEAN bDisplay, TEXT_TABLE pPlaybackString,
                                   TEXT_TABLE pSimString, TEXT_TABLE pPOSString, SPLIT_WINDOW_TYPE eLocation,
                                   FOURCHARID fcidSplitControl);
BOOLEAN U_VIEW_bRegisterLayerSplitHorizontal(DRAW_FUNCTION pDrawFunction, LAYER_ID layer, LAYER_ID where_used,
                                             U32 user, FOURCHARID fcidDisplayFlag, BOOLEAN bDisplay,
                                             TEXT_TABLE pPlaybackString, TEXT_TABLE pSimString,
                                             TEXT_TABLE pPOSString, SPLIT_WINDOW_TYPE eLocation,
                                             FOURCHARID fcidSplitControl);
BOOLEAN U_VIEW_bUnRegisterLayer(LAYER_ID layer);
BOOLEAN U_VIEW_bUnRegisterLayerSplit(LAYER_ID layer, SPLIT_WINDOW_TYPE eLocation);

// The current view from "CVEW"; NO_VIEW_PRIORITY when it cannot be read.
LAYER_ID U_VIEW_eCurrentView(void);
// The active pane from "CVAS"; NO_SPLIT_WINDOW when it cannot be read.
SPLIT_WINDOW_TYPE U_VIEW_eCurrentSplit(void);
