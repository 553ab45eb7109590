// The CPU time that the player needs to render 60 s of the test tone, as a share of 60 s of
// real time: in the process for three output formats, and for the whole program writing a WAVE.
// Then the time of the front-end's read of a song's length, the file's tag areas only, beside
// a read of the whole file.
#include "bench_support.h"
#include "sound_file.h"
#include "sound_renderer.h"
#include "spc_fixture.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int kSeconds = 60;
constexpr int kPacedSeconds = 5;

// CPU time of this process, all its threads together, so time asleep or waiting does not count. A
// running child's time is not in it, which is why RunProgram takes that from wait4.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The share is taken of kSeconds: 0.3 s of CPU prints as 0.50%. A run of another length needs a
// line of its own.
void Report(const std::string& what, double cpu) {
    std::printf("%-44s %7.3f s CPU = %5.2f%% of %d s\n", what.c_str(), cpu, 100.0 * cpu / kSeconds,
                kSeconds);
}

// Runs the program with its output thrown away; the CPU time it used goes to cpu.
bool RunProgram(std::vector<std::string> args, double& cpu) {
    args.insert(args.begin(), SPCPLAY_PROGRAM);
    std::vector<char*> argv;
    // argv points into the strings of args, so args must not change from here until the program
    // has started; the null pointer ends the list.
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself; on this path cpu keeps its old value.
    if (started != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        return false;
    }
    int status = 0;
    rusage usage{};
    // wait4 reaps the child and reports its usage in one call; user and system time are then added
    // up.
    wait4(pid, &status, 0, &usage);
    cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
          static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    // An end by a signal counts as failure, like a nonzero exit status, though cpu is set by then.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Bytes this process has read through read and pread so far.
long long BytesRead() {
    // Stays -1 when the count cannot be read; two failed readings then differ by 0.
    long long bytes = -1;
    if (std::FILE* io = std::fopen("/proc/self/io", "r")) {
        if (std::fscanf(io, "rchar: %lld", &bytes) != 1) {
            bytes = -1;
        }
        std::fclose(io);
    }
    return bytes;
}

}  // namespace

int main() {
    spcfixture::FixtureTag tag;
    tag.lengthSeconds = kSeconds;
    tag.fadeMs = 0;
    const std::string spc = spcfixture::MakeToneSpc(tag);
    const spctags::PlayLength length = spctags::ChoosePlayLength(spctags::ParseSpcTags(spc));

    const struct {
        const char* name;
        spcplay::RenderFormat format;
    } formats[] = {
        {"render 32000 Hz stereo 16-bit (-z -r 5)", {32000, true, false}},
        {"render 44100 Hz stereo 16-bit (-z -r 3)", {44100, true, false}},
        {"render 8000 Hz mono 8-bit (-8 -r 0)", {8000, false, true}},
    };
    for (const auto& f : formats) {
        std::string error;
        auto renderer = spcplay::SoundRenderer::Create(spc, f.format, length, error);
        if (!renderer) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        // Room for 4096 frames: 16-bit stereo takes 4 bytes a frame, so 16384 bytes. Made before
        // the clock is read, as the renderer is, so neither counts.
        std::vector<unsigned char> buffer(4096 *
                                          static_cast<std::size_t>(f.format.BytesPerFrame()));
        const double start = CpuSeconds();
        // Each call writes over the last block, as only the time matters; a result of 0 or less
        // ends the loop.
        while (renderer->Render(buffer.data(), 4096) > 0) {
        }
        Report(f.name, CpuSeconds() - start);
    }

    // The whole program, start-up and file writing included; then at a real device's pace.
    char folder[] = "/tmp/spcplay_bench_XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        return 1;
    }
    const std::string spcPath = std::string(folder) + "/tone.spc";
    const std::string shortPath = std::string(folder) + "/short.spc";
    const std::string wavPath = std::string(folder) + "/tone.wav";
    // spc was built with 60 s already, so this changes only the short file made below, which keeps
    // the real-time run short.
    tag.lengthSeconds = kPacedSeconds;
    if (!spcfixture::WriteBytes(spcPath, spc) ||
        !spcfixture::WriteBytes(shortPath, spcfixture::MakeToneSpc(tag))) {
        return 1;
    }
    bool ok = true;
    double cpu = 0;
    // The call stands before "&& ok" so that it runs even after an earlier failure; one failure
    // keeps ok false to the end.
    ok = RunProgram({"-z", "-r", "3", "--wave", wavPath, spcPath}, cpu) && ok;
    Report("spcplay -z -r 3 --wave (whole program)", cpu);
    ok = RunProgram({"-z", "-r", "3", "--null-audio", shortPath}, cpu) && ok;
    // Not through Report, which would divide by 60: 0.05 s of CPU is 1.00% of these 5 s, but 0.08%
    // of 60.
    std::printf("%-44s %7.3f s CPU = %5.2f%% of %d s\n", "spcplay -z -r 3 --null-audio (real time)",
                cpu, 100.0 * cpu / kPacedSeconds, kPacedSeconds);

    const std::string taggedPath = std::string(folder) + "/tagged.spc";
    ok = spcfixture::WriteBytes(
             taggedPath,
             spc + spcfixture::ExtendedBlock(spcfixture::ExtendedText(0x01, "Tagged Tone") +
                                             spcfixture::ExtendedNumber(0x30, 64000))) &&
         ok;
    constexpr int kReads = 2000;
    long long bytesBefore = BytesRead();
    const double tagRead =
        MicrosecondsPerCall(kReads, [&] { ok = spctags::ReadSpcTagsFromFile(taggedPath) && ok; });
    // Reading /proc/self/io adds its own few bytes to the count; spread over 2000 reads in
    // whole-number division, they all but vanish.
    const long long tagBytes = (BytesRead() - bytesBefore) / kReads;
    bytesBefore = BytesRead();
    const double wholeRead =
        MicrosecondsPerCall(kReads, [&] { ok = spcplay::LoadSoundFile(taggedPath).ok && ok; });
    const long long wholeBytes = (BytesRead() - bytesBefore) / kReads;
    std::printf("%-44s %7.1f us, %6lld bytes per file\n", "song length: the tag areas read",
                tagRead, tagBytes);
    std::printf("%-44s %7.1f us, %6lld bytes per file\n", "the whole file read, for comparison",
                wholeRead, wholeBytes);
    // rmdir removes only an empty folder, so the files go first.
    unlink(taggedPath.c_str());
    unlink(spcPath.c_str());
    unlink(shortPath.c_str());
    unlink(wavPath.c_str());
    rmdir(folder);
    return ok ? 0 : 1;
}
