#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// The one way this program starts another: from an argument list, never through a shell.
// The program path is argument 0, each argument follows as its own, and every byte of each
// reaches the program unchanged (file names need not be UTF-8). The child runs in its own
// session, so that a terminal's Ctrl+C or hang-up meant for this program spares it.

// Starts a child with inputFd as its standard input, outputFd as its standard output and
// errorFd as its standard error (-1: this program's own). Its process id, which the caller
// reaps; 0 when it could not be started (no such program, not executable).
pid_t SpawnChild(const std::string& program, const std::vector<std::string>& arguments, int inputFd,
                 int outputFd, int errorFd = -1);

// Starts a program detached: its standard input is the null device and no handle is kept;
// it is no child of this one, so nothing is left to reap. False when it could not be
// started.
bool StartDetached(const std::string& program, const std::vector<std::string>& arguments);

// StartDetached with the program's standard output and error going to outputFd (-1: this
// program's own), and a way to see it end: endFd becomes readable once the program has
// ended (-1 when the system gives no such descriptor). The caller owns endFd.
struct DetachedStart {
    bool started = false;
    int endFd = -1;
};
DetachedStart StartDetachedWatched(const std::string& program,
                                   const std::vector<std::string>& arguments, int outputFd);

// SpawnChild with the given environment ("NAME=value" entries) in place of this program's.
pid_t SpawnChildWithEnvironment(const std::string& program,
                                const std::vector<std::string>& arguments, int inputFd,
                                int outputFd, int errorFd,
                                const std::vector<std::string>& environment);
