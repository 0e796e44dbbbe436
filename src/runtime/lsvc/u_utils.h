// Text copies in the application allocator.
#pragma once

#include "types.h"

// A copy of the text in a block of the application allocator (free it with
// H_MEMORY_vFree); null for a null text or one longer than the largest block.
char *U_UTILS_strdup(const char *str);
