#pragma once

// What a start-up child reports to the benchmark: the moments it reached, counted from the
// moment the parent started it (a steady-clock reading passed on the command line; the
// steady clock is the same in every process), and the peak memory at some of them. One
// line on standard output: "shown" and then NAME=VALUE pairs, times in nanoseconds from
// the start, memory in kB.

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

class StartupChild final : public QObject {
public:
    // startNanoseconds: the parent's steady-clock reading, as text.
    explicit StartupChild(const char* startNanoseconds)
        : start_(std::strtoll(startNanoseconds, nullptr, 10)), main_(Now()) {}

    void ApplicationMade() { application_ = Now(); }
    void WindowBuilt() { built_ = Now(); }

    // Shows the window and runs the event loop until its first paint is done: the moment
    // "painted" is the first turn of the event loop after the window's first paint event,
    // when that paint has been drawn and handed to the window system.
    void ShowUntilPainted(QWidget& window) {
        window_ = &window;
        window.installEventFilter(this);
        window.show();
        while (!painted_) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                            5);
        }
    }

    // Runs the event loop until nothing is left to do: layouts, repaints, timers due now.
    static void RunUntilIdle() {
        QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        QCoreApplication::sendPostedEvents();
        for (int turn = 0; turn < 100000 && dispatcher->processEvents(QEventLoop::AllEvents);
             ++turn) {
            QCoreApplication::sendPostedEvents();
        }
    }

    // A moment, now.
    void Mark(const std::string& name) { Add(name, Now() - start_); }
    // A length of time measured by the child itself.
    void Duration(const std::string& name, long long nanoseconds) { Add(name, nanoseconds); }
    // The peak memory so far.
    void MarkPeakMemory(const std::string& name) { Add(name, PeakMemoryKb()); }

    int Report() {
        std::printf("shown main=%lld application=%lld built=%lld%s\n", main_ - start_,
                    application_ - start_, built_ - start_, pairs_.c_str());
        std::fflush(stdout);
        return 0;
    }

    static long long Now() {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Paint && !paintSeen_) {
            paintSeen_ = true;
            // Started before the window's own paint handler runs, so it comes first.
            QTimer::singleShot(0, this, [this] {
                Mark("painted");
                MarkPeakMemory("painted_kb");
                painted_ = true;
            });
        }
        return false;
    }

private:
    void Add(const std::string& name, long long value) {
        pairs_ += " " + name + "=" + std::to_string(value);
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
    QWidget* window_ = nullptr;
    bool paintSeen_ = false;
    bool painted_ = false;
    std::string pairs_;
};
