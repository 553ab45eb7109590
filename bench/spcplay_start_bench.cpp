// How soon the player is heard, through a null sink of a sound server started here: the
// median of 20 starts from the start of the process to the first sound at the sink, beside
// paplay's of the same song as a WAVE; the shared libraries the player maps; and, for songs
// that follow each other as the timed run starts them (the next one when the player ends),
// the silence between them and how long each one sounds.
#include "bench_support.h"
#include "null_sink_server.h"
#include "player_process.h"
#include "run_program.h"
#include "spc_fixture.h"
#include "temp_folder.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <fstream>
#include <set>
#include <sys/syscall.h>

namespace {

constexpr int kStarts = 20;
constexpr int kLoud = 1000;  // of 32768: the tone is far above, silence far below

using Clock = SinkRecording::Clock;

double MsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

pid_t Spawn(std::vector<std::string> words, EnvironmentBlock& environment, int& input) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        return 0;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environment.data()) != 0) {
        pid = 0;
    }
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[0]);
    input = pipeFds[1];
    return pid;
}

std::size_t MappedLibraries(pid_t pid) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::set<std::string> libraries;
    for (std::string line; std::getline(maps, line);) {
        const std::size_t at = line.find('/');
        if (at != std::string::npos && line.find(".so", at) != std::string::npos) {
            libraries.insert(line.substr(at));
        }
    }
    return libraries.size();
}

// Median milliseconds from the start to the first sound at the sink, over kStarts starts;
// each start is then ended as `stop` says. Libraries counted once the sound is heard.
double FirstSound(const SinkRecording& recording, const std::vector<std::string>& words,
                  EnvironmentBlock& environment, bool stopWithKeys, std::size_t* libraries) {
    std::vector<double> ms;
    for (int start = 0; start < kStarts; ++start) {
        const std::size_t from = recording.Frames();
        const Clock::time_point began = Clock::now();
        int input = -1;
        const pid_t pid = Spawn(words, environment, input);
        if (pid == 0) {
            return -1;
        }
        const auto heard = recording.FirstSoundAfter(from, kLoud, 10000);
        if (heard) {
            ms.push_back(MsBetween(began, *heard));
        }
        if (libraries != nullptr) {
            *libraries = MappedLibraries(pid);
        }
        if (stopWithKeys) {
            (void)!write(input, "\n.", 2);
        } else {
            kill(pid, SIGTERM);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        close(input);
        // The sink must be silent again before the next start is timed.
        const std::size_t quietFrom = recording.Frames();
        while (recording.FirstSoundAfter(quietFrom, kLoud, 300)) {
        }
    }
    return ms.size() == kStarts ? Median(ms) : -1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    TempFolder folder;
    NullSinkServer server(folder);
    if (!server.Ready()) {
        std::fprintf(stderr, "no sound server (pulseaudio) to play to\n");
        return 1;
    }
    const SinkRecording recording(server);
    if (!recording.Ready()) {
        std::fprintf(stderr, "the null sink cannot be recorded (parec)\n");
        return 1;
    }
    std::map<std::string, std::string> variables = CurrentEnvironment();
    variables.erase("SPCPLAY_AUDIO");
    variables["PULSE_SERVER"] = server.Address();
    variables["XDG_RUNTIME_DIR"] = folder.path();
    for (const auto& [name, value] : variables) {
        setenv(name.c_str(), value.c_str(), 1);
    }
    EnvironmentBlock environment(variables);

    spcfixture::FixtureTag tag;
    tag.lengthSeconds = 600;
    tag.fadeMs = 0;
    const std::string song = folder / "long.spc";
    const std::string wave = folder / "song.wav";
    tag.lengthSeconds = 3;
    const std::string shortSong = folder / "short.spc";
    if (!spcfixture::WriteBytes(song, spcfixture::MakeToneSpc(tag)) ||
        !spcfixture::WriteBytes(shortSong, spcfixture::MakeToneSpc(tag)) ||
        RunProgram({SPCPLAY_PROGRAM, "-z", "-r", "3", "--wave", wave, shortSong}, variables)
                .status != 0) {
        std::fprintf(stderr, "cannot make the songs\n");
        return 1;
    }
    tag.lengthSeconds = 600;
    spcfixture::WriteBytes(song, spcfixture::MakeToneSpc(tag));

    std::size_t libraries = 0;
    const double player = FirstSound(recording, {SPCPLAY_PROGRAM, "-z", "-r", "3", song},
                                     environment, true, &libraries);
    const double paplay = FirstSound(recording, {"paplay", wave}, environment, false, nullptr);
    std::printf("%-52s %7.1f ms\n", "first sound, spcplay -z -r 3 (median of 20)", player);
    std::printf("%-52s %7.1f ms\n", "first sound, paplay of the same song as a WAVE", paplay);
    std::printf("%-52s %7zu\n", "shared libraries mapped by spcplay while it plays", libraries);

    // Songs of 1 s, each started when the one before has ended, as the timed run does.
    constexpr int kSongs = 5;
    tag.lengthSeconds = 1;
    const std::string second = folder / "one.spc";
    spcfixture::WriteBytes(second, spcfixture::MakeToneSpc(tag));
    const std::size_t from = recording.Frames();
    PlayerProcess player1;
    int played = 0;
    const auto next = [&] {
        if (played++ < kSongs) {
            player1.Start(SPCPLAY_PROGRAM, {"-z", "-r", "3", second}, "");
        } else {
            QTimer::singleShot(500, [] { QCoreApplication::quit(); });
        }
    };
    player1.OnEnded([&](pid_t, bool) { next(); });
    next();
    QCoreApplication::exec();
    const auto runs = recording.Stretches(from, kLoud, 5);
    std::vector<double> silences;
    std::vector<double> lengths;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        lengths.push_back(runs[i].Ms());
        if (i > 0) {
            silences.push_back((runs[i].start - runs[i - 1].end) * 1000.0 / SinkRecording::kRate);
        }
    }
    std::printf("%-52s %7zu of %d\n", "1 s songs back to back: stretches of sound", runs.size(),
                kSongs);
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        std::printf("  song %zu sounds %7.1f ms", i + 1, lengths[i]);
        if (i > 0) {
            std::printf(", after %6.1f ms of silence", silences[i - 1]);
        }
        std::printf("\n");
    }
    return player > 0 && paplay > 0 ? 0 : 1;
}
