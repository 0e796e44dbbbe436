// What the data-box layers call in the sonar views, declared here as the
// views name them (t_n_history.h's own DATA_BOXES_OPTION clashes with
// t_info.h's), and the navigation task's table.
#pragma once

#include <ctime>

#include "g_types.h"
#include "layer_id.h"
#include "shell_peers.h"
#include "split_window_type.h"
#include "types.h"
#include "u_view.h"

BOOLEAN T_N_HISTORY_bInSideImageView(void);
// The sonar views' cursor pane and down-imaging zoom window (t_n_history.h,
// whose own DATA_BOXES_OPTION clashes with t_info.h's).
BOOLEAN T_N_HISTORY_bIsMyCursorView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit);
BOOLEAN T_N_HISTORY_bDrawDiZoomWindow(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec, S32 *ps32DiZoomFactor,
                                      S32 *ps32TopOffset);
BOOLEAN T_N_HISTORY_bInDownImageView(void);

// What the data boxes ask of the navigation task, which sits above them: the
// task installs its table when it starts. Without it no man-overboard is in
// progress, no chart pane owns the cursor and the big-digit time cell stays
// empty.
typedef struct tag_T_INFO_NAV_HOOKS {
    BOOLEAN (*pfIsMOBInProgress)(void);
    BOOLEAN (*pfIsMyChartCursorView)(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit);
    // The large time box of the big-digits views.
    void (*pfRenderTimeOnlyZentaInfoBox)(BITMAP *pBitmap, POINT *ppt, U32 nLang, S32 nWidth, S32 nHeight);
} T_INFO_NAV_HOOKS;

// Installs the task's table (static data; null removes it).
void T_INFO_vInstallNavHooks(const T_INFO_NAV_HOOKS *pHooks);
BOOLEAN T_INFO_bNavMOBInProgress(void);
BOOLEAN T_INFO_bNavChartCursorView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit);
void T_INFO_vNavRenderTimeOnlyZentaInfoBox(BITMAP *pBitmap, POINT *ppt, U32 nLang, S32 nWidth, S32 nHeight);

// What the data boxes ask of the waypoint window (above them): installed when
// the window's library is linked. Without it the window is never up.
typedef struct tag_T_INFO_WINDOW_HOOKS {
    BOOLEAN (*pfIsWPMWindowUp)(void);
} T_INFO_WINDOW_HOOKS;

void T_INFO_vInstallWindowHooks(const T_INFO_WINDOW_HOOKS *pHooks);
BOOLEAN T_INFO_bWindowUp(void);
