/*
 * Reads the first bytes of a file, and runs a program for a short time while collecting what it
 * prints. The run drains one pipe, shared by the program's output and error, until it closes or
 * the deadline passes, then waits for the exit under the same deadline. A child that was started
 * is reaped before the function returns, after being killed if it was late.
 */
#include "program_probe.h"

#include "process.h"
#include "process_fds.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr std::size_t kOutputLimit = 65536;

std::vector<std::string> ProbeEnvironment() {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        // The equals sign is part of each prefix, so only the exact variable matches: "DISPLAY="
        // leaves a "DISPLAYS=1" alone. The SDL entries are dropped because their replacements are
        // appended below and would otherwise stand there twice.
        constexpr std::string_view kHidden[] = {
            "DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=", "SDL_AUDIODRIVER="};
        if (std::none_of(std::begin(kHidden), std::end(kHidden),
                         [&text](std::string_view name) { return text.starts_with(name); })) {
            environment.push_back(text);
        }
    }
    environment.emplace_back("SDL_VIDEODRIVER=dummy");
    environment.emplace_back("SDL_AUDIODRIVER=dummy");
    return environment;
}

}  // namespace

std::optional<std::string> ReadFileHead(const std::string& path, std::size_t size) {
    // O_NONBLOCK keeps the open from hanging on a named pipe that has no writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return std::nullopt;
    }
    std::string bytes(size, '\0');
    std::size_t have = 0;
    while (have < size) {
        const ssize_t got = ::read(fd, bytes.data() + have, size - have);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            CloseFd(fd);
            return std::nullopt;  // a folder, for one
        }
        if (got == 0) {
            break;
        }
        have += static_cast<std::size_t>(got);
    }
    CloseFd(fd);
    // A file shorter than size gives just its own bytes: 10 when 64 are asked of a 10-byte file.
    // An empty file gives an empty string, which is distinct from no value.
    bytes.resize(have);
    return bytes;
}

std::optional<BriefRun> RunBriefly(const std::string& program,
                                   const std::vector<std::string>& arguments,
                                   std::chrono::milliseconds limit) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        return std::nullopt;
    }
    int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t pid = nothing < 0
                          ? 0
                          : SpawnChildWithEnvironment(program, arguments, nothing, pipeFds[1],
                                                      pipeFds[1], ProbeEnvironment());
    CloseFd(nothing);
    // As long as this program held a write end, the loop below could not see the end of the
    // output.
    CloseFd(pipeFds[1]);
    if (pid == 0) {
        CloseFd(pipeFds[0]);
        return std::nullopt;
    }
    BriefRun run;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool timedOut = false;
    while (pipeFds[0] >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // The cast drops fractions, so with 0.9 ms left the count is 0 and the run is over.
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd watched{pipeFds[0], POLLIN, 0};
        const int ready = ::poll(&watched, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            continue;  // the deadline is checked above
        }
        char buffer[4096];
        const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // A process started by the program may have inherited the pipe and keeps it open too, so
        // reading can go on after the program itself has ended.
        if (got <= 0) {
            break;  // every writer has gone
        }
        // Output past the limit is still read but dropped, so that the program does not block on a
        // full pipe. With 65000 bytes kept and 4096 read, room is 536 and only that many are
        // added.
        const std::size_t room = kOutputLimit - std::min(kOutputLimit, run.output.size());
        run.output.append(buffer, std::min(room, static_cast<std::size_t>(got)));
    }
    CloseFd(pipeFds[0]);
    int status = 0;
    if (!timedOut) {
        // Its output is closed; it ends now or has ended. Wait for it no longer than the limit.
        pid_t ended = 0;
        // Asks without blocking, because a program can close its output and still run on.
        while ((ended = ::waitpid(pid, &status, WNOHANG)) == 0 || (ended < 0 && errno == EINTR)) {
            if (std::chrono::steady_clock::now() >= deadline) {
                timedOut = true;
                break;
            }
            ::usleep(1000);
        }
    }
    // The child has not been reaped on this path, so its process id cannot have passed to another
    // process when the signals go out.
    if (timedOut) {
        ::kill(-pid, SIGKILL);  // its own session and group: whatever it started goes too
        ::kill(pid, SIGKILL);
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        // What was printed before the kill stays in the result.
        run.status = -1;
        return run;
    }
    // A program ended by a signal gives -1 as well, the same as one that ran out of time; one that
    // exits with 3 gives 3.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
