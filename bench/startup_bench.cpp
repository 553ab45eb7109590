// Start-up of the main window against an empty Qt window: the time from starting the
// process to the first shown window, and the peak memory (VmHWM) at that moment.
// Each figure comes from its own child process (this program started again with a mode),
// on the offscreen platform. Usage: startup_bench [rounds]

#include "file_locations.h"
#include "form1.h"
#include "recording_dialogs.h"
#include "temp_folder.h"
#include "twips.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

long PeakMemoryKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return -1;
}

// Shows the window, lets it be exposed and painted once, then reports to the parent.
int ShowAndReport(QWidget& window) {
    window.show();
    while (window.windowHandle() == nullptr || !window.windowHandle()->isExposed()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    QCoreApplication::processEvents();
    std::printf("shown %ld\n", PeakMemoryKb());
    std::fflush(stdout);
    return 0;
}

int Child(const std::string& mode, const std::string& folder, int argc, char* argv[]) {
    QApplication application(argc, argv);
    ApplyApplicationFont();
    if (mode == "empty" || mode == "caption") {
        QWidget window;
        window.resize(499, 380);
        if (mode == "caption") {
            // One line of text: what the font system costs any window that shows text.
            new QLabel(QStringLiteral("Quorvane"), &window);
        }
        return ShowAndReport(window);
    }
    RecordingDialogs dialogs;
    Form1 form(FileLocationsFor(folder), dialogs);
    if (mode == "prepare") {
        form.close();  // writes a settings file for the next starts to restore
        return 0;
    }
    return ShowAndReport(form);
}

struct Sample {
    double milliseconds = 0;
    long peakKb = 0;
};

Sample RunChild(const std::string& self, const std::string& mode, const std::string& folder) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        execl(self.c_str(), self.c_str(), "--child", mode.c_str(), folder.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeEnds[1]);
    std::string line;
    char c = 0;
    while (read(pipeEnds[0], &c, 1) == 1 && c != '\n') {
        line += c;
    }
    const auto shown = std::chrono::steady_clock::now();
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    Sample sample;
    sample.milliseconds = std::chrono::duration<double, std::milli>(shown - start).count();
    if (line.rfind("shown ", 0) == 0) {
        sample.peakKb = std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return sample;
}

template <typename T>
T Median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc >= 4 && std::strcmp(argv[1], "--child") == 0) {
        return Child(argv[2], argv[3], argc, argv);
    }
    const int rounds = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 15;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string self = "/proc/self/exe";
    char resolved[4096] = {};
    const ssize_t length = readlink(self.c_str(), resolved, sizeof resolved - 1);
    const std::string program = length > 0 ? std::string(resolved, length) : self;

    TempFolder firstRun;
    TempFolder restored;
    RunChild(program, "prepare", restored.path());

    const char* const modes[] = {"empty", "caption", "form1", "form1"};
    const char* const titles[] = {"empty Qt window", "empty Qt window with one caption",
                                  "main window, first run", "main window, settings restored"};
    constexpr int kModes = 4;
    std::vector<Sample> samples[kModes];
    RunChild(program, "empty", firstRun.path());  // warm the file cache
    for (int round = 0; round < rounds; ++round) {
        for (int m = 0; m < kModes; ++m) {
            samples[m].push_back(
                RunChild(program, modes[m], m == 2 ? firstRun.path() : restored.path()));
        }
    }
    std::vector<double> times[kModes];
    std::vector<long> peaks[kModes];
    for (int m = 0; m < kModes; ++m) {
        for (const Sample& s : samples[m]) {
            times[m].push_back(s.milliseconds);
            peaks[m].push_back(s.peakKb);
        }
    }
    std::printf("start to first shown window, %d rounds (median, fastest), peak memory (median)\n",
                rounds);
    for (int m = 0; m < kModes; ++m) {
        std::printf("  %-34s %7.1f ms %7.1f ms %8ld kB", titles[m], Median(times[m]),
                    *std::min_element(times[m].begin(), times[m].end()), Median(peaks[m]));
        if (m > 0) {
            std::printf("   x%.2f time, x%.2f memory", Median(times[m]) / Median(times[0]),
                        static_cast<double>(Median(peaks[m])) / Median(peaks[0]));
        }
        std::printf("\n");
    }
    return 0;
}
