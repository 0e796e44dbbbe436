// The device layer: the one way the drivers reach the board's devices.
//
// The drivers are written against the board's device files and their
// controls ("/dev/fb0" and its frame-buffer requests, "/dev/ttyO4" and its
// terminal settings, ...). On the board these calls are the system's own
// open/read/write/ioctl/mmap/close. On the PC every device path is placed
// under $CORVEL_HOST_ROOT (PLATFORM_bMapPath) and served by a simulated
// device that keeps the device's semantics (blocking reads, real timing),
// so that the drivers above run unchanged. Paths that are no device (plain
// files, the sysfs attribute files of the PC stand-in) are opened as files.
//
// Every call returns what the system call returns: -1 with errno set on
// failure, so that drivers can report errors with perror as on the board.
#pragma once

#include <cstddef>

#include <poll.h>
#include <sys/time.h>
#include <sys/types.h>
#include <termios.h>

#include "types.h"

// Starts the device layer once per process; later calls do nothing. On the
// PC it creates every simulated device under the host root and opens the
// control channel, so it must run before any driver opens a device (the
// first PLATFORM_nOpen also runs it). On the board it does nothing.
void PLATFORM_vInit();
// Called as the process ends (the log's exit path). On the PC it removes the
// control channel's socket; on the board it does nothing.
void PLATFORM_vExit();

// open(2) of a board path (mapped under the host root on the PC).
int PLATFORM_nOpen(const char *pcPath, int nFlags);
ssize_t PLATFORM_nRead(int nFd, void *pvBuffer, std::size_t uCount);
ssize_t PLATFORM_nWrite(int nFd, const void *pvBuffer, std::size_t uCount);
int PLATFORM_nIoctl(int nFd, unsigned long ulRequest, void *pvArgument);
// mmap(2) from address 0 (the system chooses); MAP_FAILED on failure.
void *PLATFORM_pvMmap(std::size_t uLength, int nProtection, int nFlags, int nFd, off_t offset);
int PLATFORM_nMunmap(void *pvAddress, std::size_t uLength);
int PLATFORM_nClose(int nFd);
// poll(2); descriptors of the layer and plain descriptors may be mixed.
int PLATFORM_nPoll(struct pollfd *pFds, nfds_t uCount, int nTimeoutMs);
// Terminal settings of a serial port (tcgetattr/tcsetattr).
int PLATFORM_nTcGetAttr(int nFd, struct termios *pTermios);
int PLATFORM_nTcSetAttr(int nFd, int nActions, const struct termios *pTermios);

// Setting the system clock. On the board: the program named by apcArgv[0]
// with that argument vector (null-terminated), no command interpreter, output
// discarded; the result as PLATFORM_nRunProgramQuietly (platform_run.h). Or
// settimeofday(2). On the PC the machine's clock is never touched: the
// request is logged and reported as done (0).
int PLATFORM_nRunClockCommand(const char *const apcArgv[]);
int PLATFORM_nSetTimeOfDay(const struct timeval *pTime);
