// Start-up of the main window against an empty Qt window: the time from starting the
// process to the first shown window, where that time goes, and the peak memory (VmHWM) at
// that moment. Each figure comes from its own child process; the empty window is a program
// of its own that links Qt Widgets only, so it carries none of the main window's libraries.
//
// Usage: startup_bench [rounds] [--platform NAME[,NAME...]]
// The platform is offscreen unless named; with DISPLAY set (under xvfb-run, say) the X
// server's platform, xcb, is measured after it.

#include "file_locations.h"
#include "form1.h"
#include "recording_dialogs.h"
#include "startup_child.h"
#include "temp_folder.h"
#include "twips.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

int MainWindowChild(const std::string& mode, const std::string& folder, const char* start, int argc,
                    char* argv[]) {
    StartupChild child(start);
    QApplication application(argc, argv);
    ApplyApplicationFont();
    child.ApplicationMade();
    RecordingDialogs dialogs;
    Form1 form(FileLocationsFor(folder), dialogs);
    child.WindowBuilt();
    if (mode == "prepare") {
        form.close();  // writes a settings file for the next starts to restore
        return 0;
    }
    return child.ShowAndReport(form);
}

long long SteadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// One start: the moments the child reached, in milliseconds from its start.
struct Sample {
    bool shown = false;
    long peakKb = 0;
    double main = 0;         // the program's main entered: exec, libraries loaded and bound
    double application = 0;  // QApplication made: platform plugin, screen, application font
    double built = 0;        // the window built: widgets, pictures, settings restored
    double total = 0;        // first shown: polish, layout, fonts loaded, painted, exposed
};

Sample RunChild(const std::string& program, const std::string& mode, const std::string& folder,
                const std::string& platform) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    const long long start = SteadyNanoseconds();
    const std::string startText = std::to_string(start);
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) {
            dup2(quiet, STDERR_FILENO);  // Qt's warnings about the test machine's session
        }
        setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
        execl(program.c_str(), program.c_str(), "--child", mode.c_str(), folder.c_str(),
              startText.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeEnds[1]);
    std::string line;
    char c = 0;
    while (read(pipeEnds[0], &c, 1) == 1 && c != '\n') {
        line += c;
    }
    const long long shown = SteadyNanoseconds();
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    Sample sample;
    std::istringstream fields(line);
    std::string word;
    long long main = 0, application = 0, built = 0, reported = 0;
    if (fields >> word >> sample.peakKb >> main >> application >> built >> reported &&
        word == "shown") {
        sample.shown = true;
        sample.main = main / 1e6;
        sample.application = application / 1e6;
        sample.built = built / 1e6;
    }
    sample.total = (shown - start) / 1e6;
    return sample;
}

template <typename T>
T Median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Figures {
    double total = 0;
    double fastest = 0;
    long peakKb = 0;
    double phases[4] = {};  // medians of: to main, QApplication, window built, shown
};

Figures Summarise(const std::vector<Sample>& samples) {
    std::vector<double> totals, main, application, built, shown;
    std::vector<long> peaks;
    for (const Sample& s : samples) {
        totals.push_back(s.total);
        peaks.push_back(s.peakKb);
        main.push_back(s.main);
        application.push_back(s.application - s.main);
        built.push_back(s.built - s.application);
        shown.push_back(s.total - s.built);
    }
    Figures figures;
    figures.total = Median(totals);
    figures.fastest = *std::min_element(totals.begin(), totals.end());
    figures.peakKb = Median(peaks);
    figures.phases[0] = Median(main);
    figures.phases[1] = Median(application);
    figures.phases[2] = Median(built);
    figures.phases[3] = Median(shown);
    return figures;
}

bool MeasurePlatform(const std::string& platform, int rounds, const std::string& self,
                     const std::string& emptyWindow) {
    TempFolder firstRun;
    TempFolder restored;
    RunChild(self, "prepare", restored.path(), platform);

    struct Mode {
        const char* title;
        const std::string* program;
        const char* mode;
        const std::string* folder;
    };
    const Mode modes[] = {
        {"empty Qt window", &emptyWindow, "empty", &firstRun.path()},
        {"empty Qt window with one caption", &emptyWindow, "caption", &firstRun.path()},
        {"main window, first run", &self, "form1", &firstRun.path()},
        {"main window, settings restored", &self, "form1", &restored.path()},
    };
    constexpr int kModes = 4;
    std::vector<Sample> samples[kModes];
    // Warm the file cache for both programs.
    RunChild(emptyWindow, "caption", firstRun.path(), platform);
    RunChild(self, "form1", restored.path(), platform);
    for (int round = 0; round < rounds; ++round) {
        for (int m = 0; m < kModes; ++m) {
            const Sample sample =
                RunChild(*modes[m].program, modes[m].mode, *modes[m].folder, platform);
            if (!sample.shown) {
                std::fprintf(stderr, "%s on %s: the window was never shown\n", modes[m].title,
                             platform.c_str());
                return false;
            }
            samples[m].push_back(sample);
        }
    }

    std::printf(
        "%s platform: start to first shown window, %d rounds; median, fastest, peak "
        "memory (median)\n",
        platform.c_str(), rounds);
    Figures figures[kModes];
    for (int m = 0; m < kModes; ++m) {
        figures[m] = Summarise(samples[m]);
        const Figures& f = figures[m];
        std::printf("  %-34s %6.1f ms %6.1f ms %7ld kB", modes[m].title, f.total, f.fastest,
                    f.peakKb);
        if (m > 0) {
            std::printf("   x%.2f time, x%.2f memory", f.total / figures[0].total,
                        static_cast<double>(f.peakKb) / figures[0].peakKb);
        }
        std::printf("\n");
    }
    std::printf(
        "  where the time goes (medians, ms):  to main  QApplication  window built  "
        "shown\n");
    for (int m = 0; m < kModes; ++m) {
        const Figures& f = figures[m];
        std::printf("  %-34s %8.1f %13.1f %13.1f %6.1f\n", modes[m].title, f.phases[0], f.phases[1],
                    f.phases[2], f.phases[3]);
    }
    return true;
}

std::vector<std::string> SplitAtCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::istringstream stream(text);
    for (std::string part; std::getline(stream, part, ',');) {
        if (!part.empty()) {
            parts.push_back(part);
        }
    }
    return parts;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc >= 5 && std::strcmp(argv[1], "--child") == 0) {
        return MainWindowChild(argv[2], argv[3], argv[4], argc, argv);
    }
    int rounds = 15;
    std::vector<std::string> platforms{"offscreen"};
    if (std::getenv("DISPLAY") != nullptr && *std::getenv("DISPLAY") != '\0') {
        platforms.push_back("xcb");
    }
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--platform") == 0 && i + 1 < argc) {
            platforms = SplitAtCommas(argv[++i]);
        } else {
            rounds = std::max(1, std::atoi(argv[i]));
        }
    }

    char resolved[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", resolved, sizeof resolved - 1);
    const std::string self = length > 0 ? std::string(resolved, length) : argv[0];
    const std::string emptyWindow = STARTUP_EMPTY_WINDOW;

    bool measured = true;
    for (std::size_t p = 0; p < platforms.size(); ++p) {
        if (p > 0) {
            std::printf("\n");
        }
        measured = MeasurePlatform(platforms[p], rounds, self, emptyWindow) && measured;
    }
    return measured ? 0 : 1;
}
