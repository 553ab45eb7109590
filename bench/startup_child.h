#pragma once

// What a start-up child reports to the benchmark: the moments it reached, counted from the
// moment the parent started it (a steady-clock reading passed on the command line; the
// steady clock is the same in every process), and the peak memory once the window is shown.

#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

class StartupChild final {
public:
    // startNanoseconds: the parent's steady-clock reading, as text.
    explicit StartupChild(const char* startNanoseconds)
        : start_(std::strtoll(startNanoseconds, nullptr, 10)), main_(Now()) {}

    void ApplicationMade() { application_ = Now(); }
    void WindowBuilt() { built_ = Now(); }

    // Shows the window, lets it be exposed and painted once, then reports to the parent.
    int ShowAndReport(QWidget& window) {
        window.show();
        while (window.windowHandle() == nullptr || !window.windowHandle()->isExposed()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        QCoreApplication::processEvents();
        const long long shown = Now();
        std::printf("shown %ld %lld %lld %lld %lld\n", PeakMemoryKb(), main_ - start_,
                    application_ - start_, built_ - start_, shown - start_);
        std::fflush(stdout);
        return 0;
    }

private:
    static long long Now() {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    static long PeakMemoryKb() {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("VmHWM:", 0) == 0) {
                return std::strtol(line.c_str() + 6, nullptr, 10);
            }
        }
        return -1;
    }

    long long start_;
    long long main_;
    long long application_ = 0;
    long long built_ = 0;
};
