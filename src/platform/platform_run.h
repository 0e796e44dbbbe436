// Running a program of the system without a command interpreter: the
// argument vector reaches the program as it stands, so no argument (a time
// from a GPS, a server name) can add a command or a redirection.
#pragma once

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

// apcArgv[0] is the program (searched on PATH), the vector ends with null.
// It runs in pcFolder when one is given. Its output goes to /dev/null.
// Returns the wait status as system(3) gives it (0: the program ended with
// status 0), -1 when it could not be started.
inline int PLATFORM_nRunProgramQuietly(const char *const apcArgv[], const char *pcFolder = nullptr)
{
    if (apcArgv == nullptr || apcArgv[0] == nullptr) {
        errno = EINVAL;
        return -1;
    }
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) {
        return -1;
    }
    if (pcFolder != nullptr && pcFolder[0] != '\0' &&
        posix_spawn_file_actions_addchdir_np(&actions, pcFolder) != 0) {
        (void)posix_spawn_file_actions_destroy(&actions);
        return -1;
    }
    (void)posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    (void)posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawnp takes char *const[]: the strings are not written.
    const int nSpawn = posix_spawnp(&pid, apcArgv[0], &actions, nullptr, const_cast<char *const *>(apcArgv), environ);
    (void)posix_spawn_file_actions_destroy(&actions);
    if (nSpawn != 0) {
        errno = nSpawn;
        return -1;
    }
    int nStatus = 0;
    while (waitpid(pid, &nStatus, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    return nStatus;
}
