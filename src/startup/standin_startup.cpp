// Stand-in until the real module lands: the calls of other subsystems that
// the start-up needs. Weak, so that the real ones replace them at link time.
#include "u_view.h"

// The information task's readouts over the system-status view: nothing to
// show until that task exists.
__attribute__((weak)) void T_INFO_vDrawInfoLayer_Instrumentation_SonarView(BITMAP *, WINDOW_SPECIFICATION *)
{
}
