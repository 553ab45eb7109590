/*
 * Turns the player options and a sound file into a command, decides what one play attempt does,
 * and reads a captured output file back as text. PlanPlayerLaunch asks PlayerLocated first, then
 * BuildPlayerCommandLine, and turns the result into a start or a message; no process is started
 * here. The command is kept in two forms side by side, one text and one argument list.
 */
#include "player_command.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The position in this array is the number passed after "-r", so the order must keep matching the
// digit each text begins with.
const std::array<std::string_view, 6> kPlayerSoundRates = {
    "0 = 8000Hz", "1 = 11025Hz", "2 = 22050Hz", "3 = 44100Hz", "4 = 16000Hz", "5 = 32000Hz",
};

namespace {

// The rate switch's argument: the entry's number, or none for a text that is no entry.
std::optional<std::string> RateNumber(const std::string& rateText) {
    for (std::size_t i = 0; i < kPlayerSoundRates.size(); ++i) {
        if (rateText == kPlayerSoundRates[i]) {
            return std::to_string(i);
        }
    }
    return std::nullopt;
}

// Extends the text and the argument list together, so that the two forms stay in step.
void AddSwitch(PlayerCommand& command, const char* name) {
    command.commandLine += " ";
    command.commandLine += name;
    command.arguments.emplace_back(name);
}

}  // namespace

// With the default options, player "/p", rate "3 = 44100Hz" and file "a b.spc", the text is "/p -z
// -r 3 a b.spc" and the arguments are "-z", "-r", "3", "a b.spc".
PlayerCommand BuildPlayerCommandLine(const std::string& playerPath, const PlayerOptions& options,
                                     const std::string& soundFile) {
    PlayerCommand command;
    command.commandLine = playerPath;
    if (options.stereo) {
        AddSwitch(command, "-z");
    }
    if (options.disableAdsr == 1) {
        AddSwitch(command, "-x");
    }
    if (options.soundBuffing == 1) {
        AddSwitch(command, "-q");
    }
    if (options.force8Bit == 1) {
        AddSwitch(command, "-8");
    }
    if (options.soundRate.empty()) {
        command.result = PlayerCommandResult::MissingRate;
        command.arguments.clear();
        return command;
    }
    // A text that matches no entry is not an error: the command goes on without a rate switch.
    if (const auto rate = RateNumber(options.soundRate)) {
        AddSwitch(command, "-r");
        command.commandLine += " " + *rate;
        command.arguments.push_back(*rate);
    }
    if (soundFile.empty() || soundFile == kNoSoundFileChosen) {
        command.result = PlayerCommandResult::MissingSoundFile;
        command.arguments.clear();
        return command;
    }
    command.commandLine += " " + soundFile;
    command.arguments.push_back(soundFile);
    command.program = playerPath;
    return command;
}

bool PlayerLocated(const std::string& playerPath) {
    return !playerPath.empty() && playerPath != kNoPlayerChosen;
}

PlayerLaunchPlan PlanPlayerLaunch(PlayMode mode, bool playerRunning, const std::string& playerPath,
                                  const PlayerOptions& options, const std::string& soundFile) {
    PlayerLaunchPlan plan;
    if (playerRunning) {
        // A playlist play only brings the running player forward: nothing to show here.
        if (mode == PlayMode::Direct) {
            plan.action = PlayerLaunchPlan::Action::ShowMessage;
            plan.messageText = kOneSoundCardMessage;
            plan.messageTitle = kErrorTitle;
        }
        return plan;
    }
    if (!PlayerLocated(playerPath)) {
        return plan;
    }
    PlayerCommand command = BuildPlayerCommandLine(playerPath, options, soundFile);
    // Set before the result is looked at, so a refused play still hands back the line as far as it
    // was built.
    plan.text7 = command.commandLine;
    switch (command.result) {
        case PlayerCommandResult::MissingRate:
            plan.action = PlayerLaunchPlan::Action::ShowMessage;
            plan.messageText = kMissingRateMessage;
            plan.messageTitle = kErrorTitle;
            break;
        case PlayerCommandResult::MissingSoundFile:
            plan.action = PlayerLaunchPlan::Action::ShowMessage;
            plan.messageText = kMissingSoundFileMessage;
            plan.messageTitle = kErrorTitle;
            break;
        case PlayerCommandResult::Ready:
            plan.action = PlayerLaunchPlan::Action::Start;
            plan.program = std::move(command.program);
            plan.arguments = std::move(command.arguments);
            break;
    }
    return plan;
}

std::string LaunchFailureMessage(const std::string& commandLine) {
    return "error while running " + commandLine;
}

std::optional<std::string> ReadCapturedOutput(const std::string& path) {
    if (path.empty()) {
        return std::nullopt;
    }
    // Non-blocking so that a named pipe put in the file's place cannot hang the window.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat info {};
    // Checks the open descriptor rather than the path, so the answer holds for the very file read
    // below.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string text;
    char buffer[65536];
    while (text.size() < kMaxShownOutput) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // A failed read drops the text gathered so far.
        if (got < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    // The loop tests the size only before each read, so the last one can overshoot: 1048575 bytes
    // plus a full buffer of 65536 make 1114111, cut here to 1048576.
    if (text.size() > kMaxShownOutput) {
        text.resize(kMaxShownOutput);
    }
    return text;
}
