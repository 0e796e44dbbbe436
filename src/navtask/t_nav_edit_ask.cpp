// The dialogs' "Save Changes?" question, on its own so that a test may
// stand in for the message box. The navigation confirmation hands it to the
// message box task ("Confirm:", "No" and "Yes", no time-out), which runs the
// answer on its own thread.
#include "lang_text.h"
#include "t_nav_conf.h"
#include "t_nav_edit_priv.h"

void nav_edit::vAskSaveChanges(void (*pNo)(), void (*pYes)())
{
    T_NAV_CONF_vSetup(U_LANG_pcText(Save_Changes), pYes, pNo);
}
