// Menu client calls: each builds one message and posts it to the menu task.
#include "u_menu.h"
#include "t_menu.h"
