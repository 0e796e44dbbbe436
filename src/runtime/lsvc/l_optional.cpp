// Weak references to services of other modules. This file includes none of
// their headers on purpose: a weak declaration here must not meet their own
// declarations (results they return are not used, so the declarations only
// need the right name and arguments).
#include "l_optional.h"

void MEM_Init() __attribute__((weak));
void MBOX_Init() __attribute__((weak));
void QUEUE_Init() __attribute__((weak));
void L_MBOX_DefineSema(S32 mbox, S32 sema) __attribute__((weak));
void L_QUEUE_Debug() __attribute__((weak));
void L_MBOX_Debug() __attribute__((weak));
void L_MEM_Debug() __attribute__((weak));
void H_DATABASE_vInit() __attribute__((weak));
void H_PLATFORM_vSetup() __attribute__((weak));
void U_CONVERT_vInitialiseConversionUtility() __attribute__((weak));
void LS_sync_vInit() __attribute__((weak));

namespace {

BOOLEAN s_bCall(void (*pfn)())
{
    if (pfn == nullptr) {
        return FALSE;
    }
    pfn();
    return TRUE;
}

} // namespace

BOOLEAN L_OPTIONAL_bMemInit() { return s_bCall(MEM_Init); }
BOOLEAN L_OPTIONAL_bMboxInit() { return s_bCall(MBOX_Init); }
BOOLEAN L_OPTIONAL_bQueueInit() { return s_bCall(QUEUE_Init); }
BOOLEAN L_OPTIONAL_bQueueDebug() { return s_bCall(L_QUEUE_Debug); }
BOOLEAN L_OPTIONAL_bMboxDebug() { return s_bCall(L_MBOX_Debug); }
BOOLEAN L_OPTIONAL_bMemDebug() { return s_bCall(L_MEM_Debug); }
BOOLEAN L_OPTIONAL_bDatabaseInit() { return s_bCall(H_DATABASE_vInit); }
BOOLEAN L_OPTIONAL_bPlatformSetup() { return s_bCall(H_PLATFORM_vSetup); }
BOOLEAN L_OPTIONAL_bConversionInit() { return s_bCall(U_CONVERT_vInitialiseConversionUtility); }
BOOLEAN L_OPTIONAL_bSyncInit() { return s_bCall(LS_sync_vInit); }

BOOLEAN L_OPTIONAL_bMboxDefineSema(S32 mbox, S32 sema)
{
    if (L_MBOX_DefineSema == nullptr) {
        return FALSE;
    }
    L_MBOX_DefineSema(mbox, sema);
    return TRUE;
}
