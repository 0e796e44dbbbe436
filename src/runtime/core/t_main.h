// The system start.
#pragma once

#include <atomic>

#include "types.h"

// Set once by the start-up task when its initialisation is done; Main waits
// for it before it starts the other tasks.
extern std::atomic<BOOLEAN> bStartupTaskInitialized;

// Prepares the shared services, binds the mailboxes, starts the tasks in
// their order and sleeps for ever (it never returns).
void Main();
