// What every client call of the shell's tasks shares: find the receiver's
// mailbox under its 'T' key, and build and post a zero-filled message.
#pragma once

#include <cstring>

#include "datadict.h"
#include "h_memory.h"
#include "message.h"
#include "types.h"

// TRUE with the mailbox when the key exists and is fresh: the receiver runs.
BOOLEAN U_SHELL_bFindMailbox(FOURCHARID fcidTask, MBOX *pMbox);
// Posts at priority 3 without acknowledgement; the receiver owns the block.
// A mailbox that refuses it (no such mailbox) gets FALSE, a log line, and the
// block freed.
[[nodiscard]] BOOLEAN U_SHELL_bPost(MBOX mbox, void *pMsg);

// A message block with every byte zero (unwritten fields and padding carry
// nothing stale) and its command set.
template <typename MSG>
MSG *U_SHELL_pNewMessage(CMD_ID eCmd)
{
    auto *pMsg = static_cast<MSG *>(H_MEMORY_pvMalloc(sizeof(MSG)));
    std::memset(static_cast<void *>(pMsg), 0, sizeof(MSG));
    reinterpret_cast<GENERIC_MESSAGE *>(pMsg)->Cmd = eCmd;
    return pMsg;
}
