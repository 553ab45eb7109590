/*
 * Starts programs either as direct children through posix_spawn or detached through a middle
 * process. Both ways first refuse strings that cannot be passed whole, then give the program an
 * empty signal mask, default handling of the listed signals and a session apart from this one. A
 * direct child's process id goes back to the caller, who must wait for it; the detached way waits
 * for its middle process itself and learns the outcome over a pipe.
 */
#include "process.h"

#include "process_fds.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Signals that this program may catch or block; the started one gets their defaults.
constexpr int kResetSignals[] = {SIGPIPE, SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGCHLD, SIGALRM};

// argv for execve and posix_spawn, pointing into the caller's strings.
std::vector<char*> ArgumentVector(const std::string& program,
                                  const std::vector<std::string>& arguments) {
    // Holds pointers only, so the program and argument strings must stay alive and unchanged until
    // the start is over. Two arguments give four entries: the program, both arguments and the
    // closing null.
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    return argv;
}

bool IsStartable(const std::string& program, const std::vector<std::string>& arguments) {
    // A zero byte ends a C string early, so a path holding one would name a different file from
    // the one asked for.
    if (program.empty() || program.find('\0') != std::string::npos) {
        return false;
    }
    for (const std::string& argument : arguments) {
        if (argument.find('\0') != std::string::npos) {
            return false;  // it would arrive cut
        }
    }
    return true;
}

// A negative descriptor adds no action, which leaves the child with this program's own stream. The
// copies made by dup2 lack the close-on-exec flag, so they survive into the program while flagged
// originals close.
pid_t Spawn(const std::vector<char*>& argv, int inputFd, int outputFd, int errorFd = -1,
            char** environment = environ) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (inputFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, inputFd, STDIN_FILENO);
    }
    if (outputFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    }
    if (errorFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, errorFd, STDERR_FILENO);
    }

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Blocked and ignored signals both carry over an exec. Without the empty mask and the
    // defaults, a child could start out deaf to SIGTERM, for example.
    sigset_t noSignals;
    sigemptyset(&noSignals);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signal : kResetSignals) {
        sigaddset(&defaults, signal);
    }
    posix_spawnattr_setsigmask(&attributes, &noSignals);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // The mask and the defaults set above take effect only through these flags. The new session
    // also makes the child leader of a process group numbered like its process id, which
    // RunBriefly relies on to kill the whole group.
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    // The path is used as it stands, with no search through PATH. Errors come back as the return
    // value, and 0 can stand for failure because no child has that process id.
    const int error = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environment);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : 0;
}

}  // namespace

pid_t SpawnChild(const std::string& program, const std::vector<std::string>& arguments, int inputFd,
                 int outputFd, int errorFd) {
    if (!IsStartable(program, arguments)) {
        return 0;
    }
    // The temporary argument vector lives until Spawn has returned, which is as long as it is
    // needed.
    return Spawn(ArgumentVector(program, arguments), inputFd, outputFd, errorFd);
}

pid_t SpawnChildWithEnvironment(const std::string& program,
                                const std::vector<std::string>& arguments, int inputFd,
                                int outputFd, int errorFd,
                                const std::vector<std::string>& environment) {
    if (!IsStartable(program, arguments)) {
        return 0;
    }
    // Replaces the environment as a whole: a variable missing from the list is not inherited. Like
    // the arguments, the entries point into the caller's strings and end with a null.
    std::vector<char*> entries;
    for (const std::string& entry : environment) {
        entries.push_back(const_cast<char*>(entry.c_str()));
    }
    entries.push_back(nullptr);
    return Spawn(ArgumentVector(program, arguments), inputFd, outputFd, errorFd, entries.data());
}

namespace {

bool ReadWhole(int fd, void* buffer, std::size_t size) {
    auto* bytes = static_cast<char*>(buffer);
    std::size_t have = 0;
    while (have < size) {
        const ssize_t got = ::read(fd, bytes + have, size - have);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // An end of the pipe before size bytes have come counts as failure, so a partly filled
        // buffer is never taken for a value.
        if (got <= 0) {
            return false;
        }
        have += static_cast<std::size_t>(got);
    }
    return true;
}

// A short-lived middle process starts the program and ends; the program is then adopted by
// init, so this one never has to reap it. Only async-signal-safe calls happen after the
// fork. The middle process reports the program's process id and the outcome of its start
// through a pipe, and when asked to, stays until released: until then the program cannot
// have been reaped, so its process descriptor is surely its own.
DetachedStart StartDetachedWith(const std::string& program,
                                const std::vector<std::string>& arguments, int outputFd,
                                bool watch) {
    DetachedStart result;
    if (!IsStartable(program, arguments)) {
        return result;
    }
    // Built before the fork, since allocating memory is not async-signal-safe.
    const std::vector<char*> argv = ArgumentVector(program, arguments);
    int nullInput = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (nullInput < 0) {
        return result;
    }
    // The report pipe carries the process id and, after a failed exec, an errno value. The release
    // pipe carries no data; closing its write end is the message.
    int report[2];
    int release[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        CloseFd(nullInput);
        return result;
    }
    if (::pipe2(release, O_CLOEXEC) != 0) {
        CloseFd(nullInput);
        CloseFd(report[0]);
        CloseFd(report[1]);
        return result;
    }

    const pid_t middle = ::fork();
    if (middle == 0) {
        ::close(report[0]);
        ::close(release[1]);
        for (int signal : kResetSignals) {
            ::signal(signal, SIG_DFL);
        }
        sigset_t noSignals;
        sigemptyset(&noSignals);
        ::sigprocmask(SIG_SETMASK, &noSignals, nullptr);
        ::setsid();
        // The program is not the leader of the new session, so opening a terminal does not make
        // that its controlling one.
        const pid_t child = ::fork();
        if (child == 0) {
            ::dup2(nullInput, STDIN_FILENO);
            if (outputFd >= 0) {
                ::dup2(outputFd, STDOUT_FILENO);
                ::dup2(outputFd, STDERR_FILENO);
            }
            ::execve(argv[0], argv.data(), environ);
            // Reached only when execve failed. A successful one closes the report pipe through
            // close-on-exec and writes nothing.
            const int error = errno;
            [[maybe_unused]] const ssize_t written = ::write(report[1], &error, sizeof error);
            ::_exit(127);
        }
        [[maybe_unused]] const ssize_t written = ::write(report[1], &child, sizeof child);
        if (child > 0) {
            char byte = 0;
            // No byte is ever sent: the read returns 0 once the parent closes its end. The middle
            // process closed its own copy of that end above, as it would otherwise wait for
            // itself.
            while (::read(release[0], &byte, 1) < 0 && errno == EINTR) {
            }
        }
        ::_exit(0);
    }
    // With this write end left open, the read for the exec outcome below would never see the end
    // of the pipe.
    CloseFd(report[1]);
    CloseFd(release[0]);
    CloseFd(nullInput);
    if (middle < 0) {
        CloseFd(report[0]);
        CloseFd(release[1]);
        return result;
    }
    pid_t child = 0;
    const bool forked = ReadWhole(report[0], &child, sizeof child) && child > 0;
    if (forked && watch) {
        result.endFd = OpenPidFd(child);
    }
    // Must come before the next read and the waitpid: the middle process keeps the report pipe
    // open and does not exit until this end is closed.
    CloseFd(release[1]);
    // The exec failure of the program arrives before the pipe's last writer closes it.
    int error = 0;
    ssize_t got = 0;
    do {
        got = ::read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    CloseFd(report[0]);
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    // An end of file after the first message means that the exec went through; a further message,
    // with got at 4 for a four-byte int, means that it failed.
    result.started = forked && got == 0;
    if (!result.started) {
        CloseFd(result.endFd);
    }
    return result;
}

}  // namespace

bool StartDetached(const std::string& program, const std::vector<std::string>& arguments) {
    return StartDetachedWith(program, arguments, -1, false).started;
}

// endFd can be -1 although the program runs, so only started tells whether the start worked.
DetachedStart StartDetachedWatched(const std::string& program,
                                   const std::vector<std::string>& arguments, int outputFd) {
    return StartDetachedWith(program, arguments, outputFd, true);
}
