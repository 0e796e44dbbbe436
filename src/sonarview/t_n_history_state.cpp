// The history task's shared records (t_n_history_state.h).
#include "t_n_history_state.h"

// Holds the shared records and three of their locks, and wraps the cursor record and the grey
// tables in functions that keep the matching lock for one copy or one table call. Each cursor
// setter replaces a single field, so two setters in a row are two separate steps to a reader.
T_N_HISTORY_INFO g_tHistInfo;
T_N_HISTORY_ATOMICS g_tHistAtomic;
std::mutex g_tHistFlasherLock; // lock level LOCK_SONAR_FLASHER_KEYS
T_N_HISTORY_FLASHER_KEYS g_tHistFlasher;
std::mutex g_tHistCursorLock; // lock level LOCK_SONAR_CURSOR
std::mutex g_tHistGreyLock;   // lock level LOCK_SONAR_GREY
T_N_HISTORY_CURSOR g_tHistCursor;
T_N_HISTORY_TASK_STATE g_tHistTask;
T_N_HISTORY_VIEW_STATE g_tHistView;
T_N_HISTORY_INTAKE_STATE g_tHistIntake;

T_N_HISTORY_CURSOR T_N_HISTORY_tCursor(void)
{
    std::lock_guard<std::mutex> lock(g_tHistCursorLock);
    // The copy is made before the guard unlocks, so its fields belong to one moment and later
    // changes don't reach the caller.
    return g_tHistCursor;
}

void T_N_HISTORY_vSetCursorWindow(const WINDOW_LOCATION &window)
{
    std::lock_guard<std::mutex> lock(g_tHistCursorLock);
    g_tHistCursor.CursorWindow = window;
}

void T_N_HISTORY_vSetCursorPosition(POINT pt)
{
    std::lock_guard<std::mutex> lock(g_tHistCursorLock);
    g_tHistCursor.s_CurrentCursorPosition = pt;
}

void T_N_HISTORY_vSetSideActivePane(S32 s32Pane)
{
    std::lock_guard<std::mutex> lock(g_tHistCursorLock);
    g_tHistCursor.s_eHorizontalWindowActive = s32Pane;
}

void T_N_HISTORY_vRecalculateGreyTable(GRAYSCALE_TABLE *pTable, U8 u8Sensitivity, U8 u8Gamma, U8 u8Contrast,
                                       POST_PROCESS_MODE ePostProcessMode, U8 u8PalebandLevel, U8 u8Flags)
{
    // Not recursive: a caller must not already hold g_tHistGreyLock.
    std::lock_guard<std::mutex> lock(g_tHistGreyLock);
    S_GRAYSCALE_vRecalulateGrayScaleTable(pTable, u8Sensitivity, u8Gamma, u8Contrast, ePostProcessMode,
                                          u8PalebandLevel, u8Flags);
}

void T_N_HISTORY_vCategorize(const U8 *pu8ReturnData, COLOR *pCategorizedData, S32 *pIndexData, U32 u32Length,
                             const GRAYSCALE_TABLE *pTable, U32 u32BottomBlackStartIndex, S8 s8GainAdjustment)
{
    // Held for all u32Length samples, so a longer run keeps a table rebuild waiting longer.
    std::lock_guard<std::mutex> lock(g_tHistGreyLock);
    S_GRAYSCALE_vCategorize(pu8ReturnData, pCategorizedData, pIndexData, u32Length, pTable, u32BottomBlackStartIndex,
                            s8GainAdjustment);
}
