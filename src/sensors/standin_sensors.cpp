// Stand-in until the real module lands: the countdown timer of the alarm
// task's module, as far as the alarm task calls it. Without it there is no
// countdown: nothing to load or reset, no editor, no run-out question, so
// the alarm task never routes a key to it. Every function is weak, so that
// the countdown's own definitions replace them.
#include "t_alarm_timer.h"

__attribute__((weak)) void T_ALARM_vLoadTimer(void)
{
}

__attribute__((weak)) void T_ALARM_vResetTimer(void)
{
}

__attribute__((weak)) BOOLEAN T_ALARM_bTimerDisplayed(void)
{
    return FALSE;
}

__attribute__((weak)) BOOLEAN T_ALARM_bTimerToConfirm(void)
{
    return FALSE;
}

__attribute__((weak)) BOOLEAN T_ALARM_bHandleTimerKey(const MSG_KEY_CHANGE *)
{
    return FALSE;
}

// Stand-in until the information task lands: no data-box slot is offered, so
// a sensor's readout is not placed in a box by itself.
#include "u_info_peers.h"

__attribute__((weak)) BOOLEAN U_INFO_bDisplayInInfoBox(FOURCHARID, U32)
{
    return FALSE;
}

// No data-box column is drawn until the information task lands.
__attribute__((weak)) void T_INFO_vDrawInfoLayer_Instrumentation_SonarView(BITMAP *, WINDOW_SPECIFICATION *)
{
}
