// The board's shut-down: powers off, which ends the process.
#pragma once

[[noreturn]] void H_SHUTDOWN_vShutdown();
