// The history task's shared records (t_n_history_state.h).
#include "t_n_history_state.h"

T_N_HISTORY_INFO g_tHistInfo;
T_N_HISTORY_ATOMICS g_tHistAtomic;
std::mutex g_tHistFlasherLock; // lock level LOCK_SONAR_FLASHER_KEYS
T_N_HISTORY_FLASHER_KEYS g_tHistFlasher;
std::mutex g_tHistCursorLock; // lock level LOCK_SONAR_CURSOR
T_N_HISTORY_CURSOR g_tHistCursor;
T_N_HISTORY_TASK_STATE g_tHistTask;
T_N_HISTORY_VIEW_STATE g_tHistView;
T_N_HISTORY_INTAKE_STATE g_tHistIntake;

T_N_HISTORY_CURSOR T_N_HISTORY_tCursor(void)
{
    std::lock_guard<std::mutex> lock(g_tHistCursorLock);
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
