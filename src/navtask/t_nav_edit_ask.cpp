// The dialogs' "Save Changes?" question, on its own so that a test may
// stand in for the message box.
#include "lang_text.h"
#include "t_messagebox.h"
#include "t_nav_edit_priv.h"

void nav_edit::vAskSaveChanges(void (*pNo)(), void (*pYes)())
{
    T_MESSAGEBOX_vSetupConfMessageWithTitle(U_LANG_pcText(Save_Changes), pNo, pYes, TRUE, 0);
}
