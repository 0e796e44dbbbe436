// Where the board's absolute paths live on this machine.
//
// The firmware names fixed absolute paths ("/usr/corvel", "/tmp/corvel",
// "/dev/fb0", "/sys/class/...", "/mnt/mmc0"). On the board they are used as
// they stand. On the PC every absolute path is placed under the directory
// named by CORVEL_HOST_ROOT, so that a simulated unit never touches the
// machine's own /dev or /usr. Every open, stat, mkdir or opendir of an
// absolute path goes through PLATFORM_bMapPath.
#pragma once

#include <cstddef>

#include "types.h"

// Longest mapped path, terminator included.
constexpr std::size_t PLATFORM_MAX_PATH = 512;

// Writes the place of pcPath into pcOut (uSize bytes). Relative paths are
// copied unchanged. FALSE when pcPath is null or the result does not fit
// (pcOut then holds an empty string, never a truncated path).
BOOLEAN PLATFORM_bMapPath(const char *pcPath, char *pcOut, std::size_t uSize);

// The host root without a trailing "/", or "" on the board.
const char *PLATFORM_pcHostRoot();

// open(2) of a plain file, or of a folder with O_DIRECTORY, at a board path.
// On the board the path is opened as it stands. On the PC a path under the
// host root is reached one folder at a time without following a link, as
// the stand-ins' own files are: a symbolic link on the way, or an entry of
// another kind than asked (a folder for a file, a pipe, a device), is
// refused (-1, errno set) with a "host root: ..." log line and left as it is,
// so that nothing outside the root is read or written through the root.
int PLATFORM_nOpenFile(const char *pcPath, int nFlags);
