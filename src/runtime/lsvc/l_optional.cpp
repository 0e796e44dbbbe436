// Weak references to services of other modules. This file includes none of
// their headers on purpose: a weak declaration here must not meet their own
// declarations. Each is declared with its owner's exact type, results
// included: a call through a pointer of another function type is undefined,
// even where the result is ignored.
#include "l_optional.h"

S32 MEM_Init() __attribute__((weak));
S32 MBOX_Init() __attribute__((weak));
S32 QUEUE_Init() __attribute__((weak));
S32 L_MBOX_DefineSema(S32 mbox, S32 sema) __attribute__((weak));
void L_QUEUE_Debug() __attribute__((weak));
void L_MBOX_Debug() __attribute__((weak));
void L_MEM_Debug() __attribute__((weak));
void H_DATABASE_vInit() __attribute__((weak));
void H_PLATFORM_vSetup() __attribute__((weak));
void U_CONVERT_vInitialiseConversionUtility() __attribute__((weak));
void LS_sync_vInit() __attribute__((weak));

namespace {

template <typename RESULT> BOOLEAN s_bCall(RESULT (*pfn)())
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
    (void)L_MBOX_DefineSema(mbox, sema);
    return TRUE;
}
