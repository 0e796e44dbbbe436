// The view task's layer list, shared with the view-key task's previous-view
// walk and the view look-up by name. Only the view task changes the list;
// every other thread reads it under RES_VIEW_LIST (lock level LOCK_RES_TASK).
#pragma once

#include <atomic>

#include "t_view.h"

// One registered layer, or one pane of a split view.
typedef struct tag_LAYER_ITEM {
    LAYER_ID layer;                  // identity and drawing order
    LAYER_ID where_used;             // 0 a view, -1 an overlay of every view, else the view it overlays
    DRAW_FUNCTION pDrawFunction;     // the draw function
    FOURCHARID fcidDisplay;          // the view's visibility setting, 0 when always shown
    BOOLEAN bDefault;                // the owner's visibility, written back on a factory reset
    BOOLEAN bCurrentDisplayMode;     // shown (a view: selectable)
    TEXT_TABLE pString;              // the view's name (the display key's text table), or null
    TEXT_TABLE pPlaybackString;      // notices of the playback, simulation and point-of-sale states
    TEXT_TABLE pSimString;
    TEXT_TABLE pPOSString;
    U32 user;                        // handed to the draw function
    struct tag_LAYER_ITEM *next;     // next main record in LAYER_ID order (panes: their main record's)
    struct tag_LAYER_ITEM *pSplit;   // next pane of the same view
    FOURCHARID fcidSplitControl;     // split position setting, 0 for none
    S32 s32SplitPercentage;          // share of the left (upper) pane in percent
    SPLIT_WINDOW_TYPE eSplit;        // which pane this record draws
    BOOLEAN bHorizontalSplit;        // LEFT is the upper pane, RIGHT the lower
} LAYER_ITEM;

// Head of the main list; written by the view task under RES_VIEW_LIST.
LAYER_ITEM *T_VIEW_pListHead(void);
// The current view as the view task last took it from "CVEW".
LAYER_ID T_VIEW_eCurrentLayer(void);
// A view candidate: a selectable background.
inline bool T_VIEW_bIsCandidate(const LAYER_ITEM *pItem)
{
    return pItem->where_used == USED_BY_NONE && pItem->bCurrentDisplayMode != FALSE;
}
