// The 2-D palettes: the first 32 entries of the colour table are the picture
// background (entry 0) and the echo strengths 1 to 31.
#include "color.h"
#include "h_database.h"
#include "sonar_palettes.h"
#include "t_n_history.h"
#include "t_n_history_task.h"

// Written by the history task; read by the intake, the rebuild and the
// renderers on their own threads. A palette change is followed by a total
// rebuild, so a frame drawn with a mix of old and new is redrawn at once.

void T_N_HISTORY_vSet2DColorTable(COLOR_PALETTE_ID)
{
    // The palette follows the stored setting, whatever the caller asked for,
    // so that the pictures never show another palette than the menu.
    U32 u32Setting = 0;
    (void)H_DATABASE_bFetchU32(FCID("SSPL"), &u32Setting, nullptr, nullptr);
    if (u32Setting >= SONAR_PALETTE_SETTINGS) {
        u32Setting = 0;
    }
    const COLOR *pcPalette = g_apcSonarPaletteBySetting[u32Setting];
    COLOR_vSetColorTableSection(0, SONAR_PALETTE_ENTRIES, pcPalette);
    g_tHistAtomic.BackGroundColor = pcPalette[0];
}
