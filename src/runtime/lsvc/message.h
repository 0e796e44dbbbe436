// The head of every message of the system.
//
// A message is a block from H_MEMORY_pvMalloc that begins with
// GENERIC_MESSAGE; each message type is a GENERIC_MESSAGE followed by its own
// fields, and the receiver reads Cmd to know the type. Ownership: the sender
// until L_MBOX_Send, the mailbox until received, then the receiver, who
// disposes of it with H_MEMORY_vDumpMail (which frees it, or, when the sender
// gave an acknowledge semaphore, signals that and hands it back).
#pragma once

#include "cmd_id.h"
#include "types.h"

// The kernel's number types (linuxsvc.h), repeated here: the kernel's chief
// header includes the mailbox header, which includes this one, so the types
// must exist before that header is complete.
typedef S32 SEMA;
typedef U16 PRIORITY;
typedef S32 TASK;

typedef struct MsgHeader {
    struct MsgHeader *MsgNext; // next message in the mailbox; itself once acknowledged (L_MBOX_AckMessage)
    SEMA sema;                 // acknowledge semaphore, 0 for none; written by the send call
    PRIORITY MsgPriority;      // smaller is delivered first; written by the send call
    TASK task;                 // the sending task; written by the send call
} MsgHeader, MSGHEADER;

// Sixteen bytes on the 32-bit board; larger on a 64-bit host (the link is a pointer).
static_assert(sizeof(void *) != 4 || sizeof(MsgHeader) == 16);

typedef struct tag_GENERIC_MESSAGE {
    MsgHeader msghdr; // stamped by L_MBOX_Send
    CMD_ID Cmd;       // what the message is; selects the layout that follows
} GENERIC_MESSAGE;

// Priorities that senders pass to L_MBOX_Send: key events go at 1,
// everything else at 3.
enum MESSAGE_PRIORITY : PRIORITY {
    EXTREMELY_HIGH_PRIORITY = 1,
    HIGH_PRIORITY = 2,
    NORMAL_PRIORITY = 3,
    DATABASE_PRIORITY = 3,
    SHUTDOWN_PRIORITY = 3,
    LOW_PRIORITY = 4,
    EXTREMELY_LOW_PRIORITY = 5,
};

// Code that builds messages also sends them: the kernel interface comes with
// this header (included last, see the number types above).
#include "linuxsvc.h"
