// The history task's shared records (t_n_history_state.h).
#include "t_n_history_state.h"

T_N_HISTORY_INFO g_tHistInfo;
T_N_HISTORY_ATOMICS g_tHistAtomic;
std::mutex g_tHistFlasherLock; // lock level LOCK_SONAR_FLASHER_KEYS
T_N_HISTORY_FLASHER_KEYS g_tHistFlasher;
T_N_HISTORY_TASK_STATE g_tHistTask;
T_N_HISTORY_VIEW_STATE g_tHistView;
T_N_HISTORY_INTAKE_STATE g_tHistIntake;
