// Mailboxes: numbered lists of messages ordered by message priority.
//
// A sender fills a message (a block from H_MEMORY_pvMalloc beginning with
// GENERIC_MESSAGE, message.h) and sends it; the message is not copied. The
// mailbox signals its bound semaphore only when it turns from empty to
// non-empty, so a receiver that wakes on that semaphore must drain the
// mailbox until L_MBOX_Receive returns null. The smallest priority number is
// delivered first; equal priorities leave in the order they were sent.
#pragma once

#include "linuxsvc.h"
#include "message.h"

// Empties and unbinds the nmboxes mailboxes (messages left in them are not
// disposed of); 0.
S32 MBOX_Init();

// Binds the semaphore signalled when the mailbox turns non-empty (0
// unbinds): 0, -lsMBOX_INVALID bad mailbox, -lsSEMA_INVALID semaphore outside 0..nsemas.
S32 L_MBOX_DefineSema(MBOX mbox, SEMA sema);

// Queues the message (it begins with a MsgHeader) with the priority and the
// acknowledge semaphore (0 for none); stamps the header with them and the
// sending task. 0, or -lsMBOX_INVALID for a bad mailbox or a null message (the message
// then stays with the sender).
[[nodiscard]] S32 L_MBOX_Send(MBOX sMbox, void *mhptr, PRIORITY sPriority, SEMA sSemaphore);

// Takes the first message; null when empty or for a bad mailbox. Never waits.
[[nodiscard]] GENERIC_MESSAGE *L_MBOX_Receive(MBOX mbox);
// The same, waiting while the mailbox is empty.
[[nodiscard]] GENERIC_MESSAGE *L_MBOX_ReceiveWait(MBOX mbox);
// The same with a time-out; null when it runs out.
[[nodiscard]] GENERIC_MESSAGE *L_MBOX_ReceiveWaitTicks(MBOX mbox, TICKS milliseconds);
[[nodiscard]] GENERIC_MESSAGE *L_MBOX_ReceiveWaitSeconds(MBOX mbox, U32 seconds);

// Sends with the acknowledge semaphore and waits until the receiver
// acknowledges (H_MEMORY_vDumpMail); a stale signal of the semaphore is
// dropped first. The send's error, else the wait's result (0).
[[nodiscard]] S32 L_MBOX_SendWait(MBOX sMbox, void *mhptr, PRIORITY sPriority, SEMA sSemaphore);
// The same with a time-out: -lsTIMEOUT when it runs out; the block then stays with
// the receiver until it acknowledges.
[[nodiscard]] S32 L_MBOX_SendWaitTicks(MBOX sMbox, void *mhptr, PRIORITY sPriority, SEMA sSemaphore, TICKS milliseconds);
[[nodiscard]] S32 L_MBOX_SendWaitSeconds(MBOX sMbox, void *mhptr, PRIORITY sPriority, SEMA sSemaphore, U32 seconds);

// Signals the message's acknowledge semaphore (the signal's result), after
// marking the block acknowledged.
S32 L_MBOX_AckMessage(void *message);
// TRUE when the block was acknowledged since it was last sent: tells apart
// the acknowledgements of blocks that share one semaphore.
BOOLEAN L_MBOX_bIsAcknowledged(const void *message);

// Prints every mailbox with its waiting messages to the log.
void L_MBOX_Debug();

// Name of mailbox 0..nmboxes (0 gives ""); otherwise "INVALID".
const char *get_mailbox_name(S32 value);
