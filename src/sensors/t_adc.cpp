// The analog-input task: nothing sends it work, but its mailbox is drained so
// that a stray message cannot hold a memory block for ever.
#include "t_adc.h"

#include <sys/syscall.h>
#include <unistd.h>

#include "h_memory.h"
#include "l_mbox.h"
#include "l_task.h"
#include "linuxsvc.h"
#include "log_me.h"

void T_ADC_vMain(void)
{
    L_TASK_LOG_ENTRY();
    for (;;) {
        GENERIC_MESSAGE *pMsg = L_MBOX_ReceiveWaitTicks(M_ADC, 1000);
        if (pMsg != nullptr) {
            H_MEMORY_vDumpMail(pMsg);
        }
    }
}
