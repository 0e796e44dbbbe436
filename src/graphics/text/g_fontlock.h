// The font lock of the text modules (not for use outside src/graphics/text).
#pragma once

#include "linuxsvc.h"

namespace g_text {

// Holds RES_TRUETYPE_FONT (recursive) for its lifetime: a text call takes it
// once for all parts of its string.
class FontLock {
public:
    FontLock() { L_MUTEX_LockWait(RES_TRUETYPE_FONT); }
    ~FontLock() { L_MUTEX_Unlock(RES_TRUETYPE_FONT); }
    FontLock(const FontLock &) = delete;
    FontLock &operator=(const FontLock &) = delete;
};

} // namespace g_text
