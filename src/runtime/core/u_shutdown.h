// The orderly shut-down: every task is asked to finish through a
// CMD_ID_SHUTDOWN message and waited for, the settings task last, so that
// every setting is on storage before the caller ends the process.
#pragma once

#include "datadict.h"
#include "message.h"

// The shut-down request: the header alone (Cmd = CMD_ID_SHUTDOWN). The task
// acknowledges it by disposing of it (H_MEMORY_vDumpMail).
typedef struct tag_MSG_SHUTDOWN {
    GENERIC_MESSAGE Header; // Cmd = CMD_ID_SHUTDOWN
} MSG_SHUTDOWN;

// How long each task but the settings task is waited for.
inline constexpr U32 U_SHUTDOWN_ACK_WAIT_MS = 500;

// Sends CMD_ID_SHUTDOWN (priority 3, acknowledge semaphore
// SEMA_SHUTDOWN_KEYB) to the mailbox of every 'T' key in the database except
// the keyboard task's ("TKBD") and those in the zero-terminated keep list
// (null for none), waiting up to U_SHUTDOWN_ACK_WAIT_MS for each; the
// settings task ("TNVR", never spared) comes last and is waited for without
// a time-out, each wait longer than 5 s being logged. Returns the result of
// that last wait (0), or 0 when the settings task is not registered. Runs
// on the caller's thread; only one caller may run it at a time.
S32 U_SHUTDOWN_vShutdown(const FOURCHARID *pfcidNoKillList);
