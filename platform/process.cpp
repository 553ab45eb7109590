#include "process.h"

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

pid_t Spawn(const std::vector<char*>& argv, int inputFd, int outputFd, int errorFd = -1) {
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
    sigset_t noSignals;
    sigemptyset(&noSignals);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signal : kResetSignals) {
        sigaddset(&defaults, signal);
    }
    posix_spawnattr_setsigmask(&attributes, &noSignals);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    const int error = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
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
    return Spawn(ArgumentVector(program, arguments), inputFd, outputFd, errorFd);
}

// A short-lived middle process starts the program and ends at once; the program is then
// adopted by init, so this one never has to reap it. Only async-signal-safe calls happen
// after the fork; the middle process reports the start's outcome through a pipe.
bool StartDetached(const std::string& program, const std::vector<std::string>& arguments) {
    if (!IsStartable(program, arguments)) {
        return false;
    }
    const std::vector<char*> argv = ArgumentVector(program, arguments);
    const int nullInput = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (nullInput < 0) {
        return false;
    }
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        ::close(nullInput);
        return false;
    }

    const pid_t middle = ::fork();
    if (middle == 0) {
        ::close(report[0]);
        for (int signal : kResetSignals) {
            ::signal(signal, SIG_DFL);
        }
        sigset_t noSignals;
        sigemptyset(&noSignals);
        ::sigprocmask(SIG_SETMASK, &noSignals, nullptr);
        ::setsid();
        int error = 0;
        const pid_t child = ::fork();
        if (child == 0) {
            ::dup2(nullInput, STDIN_FILENO);
            ::execve(argv[0], argv.data(), environ);
            error = errno;
            [[maybe_unused]] const ssize_t written = ::write(report[1], &error, sizeof error);
            ::_exit(127);
        }
        if (child < 0) {
            error = errno;
            [[maybe_unused]] const ssize_t written = ::write(report[1], &error, sizeof error);
        }
        ::_exit(0);
    }
    ::close(report[1]);
    ::close(nullInput);
    if (middle < 0) {
        ::close(report[0]);
        return false;
    }
    // The exec failure of the program arrives before the pipe's last writer closes it.
    int error = 0;
    ssize_t got = 0;
    do {
        got = ::read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    return got == 0;
}
