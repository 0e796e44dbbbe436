// stand-in until the real modules land: what the sonar views call of the
// information task (data-box widths, label alpha, the data-box layer) and the
// navigation task (cursor distance and bearing).
// Each is weak, so the owner's body replaces it when both are linked.
#include "t_n_history.h"

__attribute__((weak)) S32 T_INFO_nBoxWidth_SonarView(S32, S32) { return 0; }
__attribute__((weak)) S32 T_INFO_nBoxWidth_TrackChartView(S32, S32) { return 0; }
__attribute__((weak)) U8 T_INFO_u8ConvertAlphaVector(U32 u32Vector) { return static_cast<U8>(u32Vector & 0xFF); }
__attribute__((weak)) void T_INFO_vDrawInfoLayer_Instrumentation_SonarView(BITMAP *, WINDOW_SPECIFICATION *) {}
