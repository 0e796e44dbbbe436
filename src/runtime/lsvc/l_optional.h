// Calls into services that other modules provide and that a given program may
// not link in (a test of one module links only what it uses; the firmware
// links everything). Each call does nothing and returns FALSE when the service
// is absent.
#pragma once

#include "types.h"

// Kernel tables made at program start (results are not used by the caller).
BOOLEAN L_OPTIONAL_bMemInit();    // MEM_Init
BOOLEAN L_OPTIONAL_bMboxInit();   // MBOX_Init
BOOLEAN L_OPTIONAL_bQueueInit();  // QUEUE_Init
// L_MBOX_DefineSema.
BOOLEAN L_OPTIONAL_bMboxDefineSema(S32 mbox, S32 sema);

// Table dumps of those services.
BOOLEAN L_OPTIONAL_bQueueDebug();
BOOLEAN L_OPTIONAL_bMboxDebug();
BOOLEAN L_OPTIONAL_bMemDebug();

// Shared services the system start prepares before the tasks run.
BOOLEAN L_OPTIONAL_bDatabaseInit();       // H_DATABASE_vInit
BOOLEAN L_OPTIONAL_bPlatformSetup();      // H_PLATFORM_vSetup
BOOLEAN L_OPTIONAL_bConversionInit();     // U_CONVERT_vInitialiseConversionUtility
BOOLEAN L_OPTIONAL_bSyncInit();           // LS_sync_vInit
