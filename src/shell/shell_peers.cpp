// Minimal bodies of what the shell calls in subsystems that are not built yet
// (the data boxes, navigation). Each keeps only the behaviour
// its callers rely on; all are weak, so that the owner's definition replaces
// them at link time, and each goes when its owner lands.
#include "g_truetype.h"
#include "h_backlight.h"
#include "h_database.h"
#include "h_memory.h"
#include "item_priority.h"
#include "l_clock.h"
#include "l_mbox.h"
#include "l_sema.h"
#include "l_task.h"
#include "linuxsvc.h"
#include "shell_peers.h"
#include "system_state.h"
#include "t_main.h"
#include "t_menu.h"
#include "t_menu_peers.h"

