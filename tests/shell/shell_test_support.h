// Shared by the shell tests: mailboxes that stand for the tasks a module
// talks to, the key clicks, key events to hand in, and the comparison of a
// drawn screen with its reviewed picture.
#pragma once

#include <string>
#include <vector>

#include "datadict.h"
#include "g_types.h"
#include "u_keyboard.h"

namespace shell_test {

// The key of a four-character name known only at run time.
FOURCHARID Fcid(const char *pcName);

// Publishes a task's 'T' key with a mailbox (never stale).
void Publish(const char (&acKey)[5], MBOX mbox);
// Removes a 'T' key (the task is not there).
void Unpublish(const char (&acKey)[5]);

// One received message, copied out of its block (the block is disposed of).
struct RECEIVED {
    CMD_ID eCmd;
    MSG_REGISTER_FOR_KEYS reg;     // when eCmd is CMD_ID_REGISTER_FOR_KEYS
    MSG_UNREGISTER_FOR_KEYS unreg; // when eCmd is CMD_ID_UNREGISTER_FOR_KEYS
    MSG_KEY_CHANGE key;            // when eCmd is CMD_ID_KEY_CHANGE
    S32 s32Layer;                  // layer of a layer (un)registration
};
std::vector<RECEIVED> Drain(MBOX mbox);

enum CLICK { CLICK_NONE, CLICK_GOOD, CLICK_BAD };
// The click signalled since the last call (both: the bad one).
CLICK TakeClick();

// A key event as the keyboard task sends it.
MSG_KEY_CHANGE Key(U32 u32Key, KEY_STATE eState = KEY_DOWN, CURSOR_POSITION eCursor = CURSOR_UP);

// Sets the language (and the text mode that follows it).
void SetLanguage(U32 u32Language);

// A full-screen bitmap filled with one colour-table entry; freed by the caller
// with G_BUFFERS_vFreeFullScreenBitmap.
BITMAP *NewScreen(U32 u32BackgroundEntry);

// Compares the bitmap with the reviewed picture png/<name>.png: at most
// u32MaxDiffering pixels may differ by more than u32Tolerance in a channel
// (8-bit). With CORVEL_REGENERATE_PNG=1 in the environment the picture is
// written instead. An empty result is a match, else what differs.
std::string CompareWithPng(const BITMAP *pBitmap, const std::string &sName, U32 u32Tolerance = 8,
                           U32 u32MaxDiffering = 0);

} // namespace shell_test
