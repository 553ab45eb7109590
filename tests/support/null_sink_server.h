#pragma once

// A sound server of the test's own whose only output is a null sink, so that a program's
// audio path runs as on a desktop, on a machine with no sound card; and a recording of what
// reaches that sink, read as it arrives.

#include "temp_folder.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Not ready when the server is not installed or does not come up.
class NullSinkServer {
public:
    static constexpr const char* kSink = "quorvane_test";

    explicit NullSinkServer(const TempFolder& folder) : socket_(folder / "native") {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (program.isEmpty()) {
            return;
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), QString::fromStdString(folder.path()));
        environment.insert(QStringLiteral("PULSE_RUNTIME_PATH"),
                           QString::fromStdString(folder / "runtime"));
        server_.setProcessEnvironment(environment);
        server_.setProgram(program);
        server_.setArguments({
            QStringLiteral("-n"),
            QStringLiteral("--daemonize=no"),
            QStringLiteral("--exit-idle-time=-1"),
            QStringLiteral("--use-pid-file=no"),
            QStringLiteral("--log-target=stderr"),
            QStringLiteral("-L"),
            QStringLiteral("module-null-sink sink_name=") + QLatin1String(kSink),
            QStringLiteral("-L"),
            QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") +
                QString::fromStdString(socket_),
        });
        server_.setStandardOutputFile(QProcess::nullDevice());
        server_.setStandardErrorFile(QString::fromStdString(folder / "server.log"));
        server_.start();
        if (!server_.waitForStarted(5000)) {
            return;
        }
        QElapsedTimer waited;
        waited.start();
        while (!QFileInfo::exists(QString::fromStdString(socket_)) && waited.elapsed() < 10000 &&
               server_.state() == QProcess::Running) {
            server_.waitForFinished(50);
        }
        ready_ = server_.state() == QProcess::Running &&
                 QFileInfo::exists(QString::fromStdString(socket_));
    }
    ~NullSinkServer() {
        if (server_.state() != QProcess::NotRunning) {
            server_.terminate();
            if (!server_.waitForFinished(5000)) {
                server_.kill();
                server_.waitForFinished(5000);
            }
        }
    }
    NullSinkServer(const NullSinkServer&) = delete;
    NullSinkServer& operator=(const NullSinkServer&) = delete;

    bool Ready() const { return ready_; }
    // The value of PULSE_SERVER that reaches it.
    std::string Address() const { return "unix:" + socket_; }

private:
    std::string socket_;
    QProcess server_;
    bool ready_ = false;
};

// What reaches the null sink, recorded from its monitor in mono 16-bit samples, each piece
// stamped with the moment it was read. Not ready without the recorder (parec) or a server.
class SinkRecording {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kRate = 48000;

    explicit SinkRecording(const NullSinkServer& server) {
        if (!server.Ready()) {
            return;
        }
        int pipeFds[2];
        if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
            return;
        }
        const std::string address = server.Address();
        const std::string device = std::string(NullSinkServer::kSink) + ".monitor";
        const std::string rate = "--rate=" + std::to_string(kRate);
        std::vector<std::string> words = {
            "parec", "--server=" + address, "--device=" + device, "--raw", "--format=s16le",
            rate,    "--channels=1",        "--latency-msec=2"};
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
        extern char** environ;
        const int spawned =
            posix_spawnp(&recorder_, "parec", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[1]);
        if (spawned != 0) {
            recorder_ = 0;
            ::close(pipeFds[0]);
            return;
        }
        reader_ = std::thread([this, fd = pipeFds[0]] { Read(fd); });
        // Ready once the monitor delivers: from then on, what plays is seen as it plays.
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (Frames() == 0 && Clock::now() < deadline && !ended_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ready_ = Frames() > 0;
    }
    ~SinkRecording() {
        if (recorder_ > 0) {
            ::kill(recorder_, SIGTERM);
            int status = 0;
            ::waitpid(recorder_, &status, 0);
        }
        if (reader_.joinable()) {
            reader_.join();
        }
    }
    SinkRecording(const SinkRecording&) = delete;
    SinkRecording& operator=(const SinkRecording&) = delete;

    bool Ready() const { return ready_; }

    std::size_t Frames() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return samples_.size();
    }

    // When the first sample louder than `level` (of 32768) after sample `from` was read;
    // waits for it up to timeoutMs.
    std::optional<Clock::time_point> FirstSoundAfter(std::size_t from, int level,
                                                     int timeoutMs) const {
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        std::size_t looked = from;
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                for (; looked < samples_.size(); ++looked) {
                    if (std::abs(samples_[looked]) > level) {
                        for (const Piece& piece : pieces_) {
                            if (piece.end > looked) {
                                return piece.readAt;
                            }
                        }
                    }
                }
            }
            if (Clock::now() >= deadline || ended_) {
                return std::nullopt;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    // A stretch of sound: samples louder than a level with less than a pause between them.
    struct Stretch {
        std::size_t start;
        std::size_t end;  // one past the last loud sample
        double Ms() const { return static_cast<double>(end - start) * 1000.0 / kRate; }
    };

    // The stretches of sound recorded after sample `from`, split at pauses of pauseMs.
    std::vector<Stretch> Stretches(std::size_t from, int level, int pauseMs) const {
        const std::size_t pause = static_cast<std::size_t>(kRate) * pauseMs / 1000;
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<Stretch> stretches;
        for (std::size_t i = from; i < samples_.size(); ++i) {
            if (std::abs(samples_[i]) <= level) {
                continue;
            }
            if (stretches.empty() || i - stretches.back().end > pause) {
                stretches.push_back(Stretch{i, i + 1});
            } else {
                stretches.back().end = i + 1;
            }
        }
        return stretches;
    }

private:
    struct Piece {
        std::size_t end;  // samples up to here had been read
        Clock::time_point readAt;
    };

    void Read(int fd) {
        char buffer[4096];
        std::string odd;
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            const auto now = Clock::now();
            odd.append(buffer, static_cast<std::size_t>(n));
            std::lock_guard<std::mutex> lock(mutex_);
            std::size_t i = 0;
            for (; i + 1 < odd.size(); i += 2) {
                samples_.push_back(
                    static_cast<std::int16_t>(static_cast<unsigned char>(odd[i]) |
                                              static_cast<unsigned char>(odd[i + 1]) << 8));
            }
            odd.erase(0, i);
            pieces_.push_back(Piece{samples_.size(), now});
        }
        ::close(fd);
        ended_ = true;
    }

    pid_t recorder_ = 0;
    std::thread reader_;
    mutable std::mutex mutex_;
    std::vector<std::int16_t> samples_;
    std::vector<Piece> pieces_;
    std::atomic<bool> ended_{false};
    bool ready_ = false;
};

// Why a test of what reaches the sink cannot run here; empty when it can. The recording is
// looked at only for a test that records.
inline std::string NoSinkReason(const NullSinkServer& server,
                                const SinkRecording* recording = nullptr) {
    if (!server.Ready()) {
        return "no sound server to play to (pulseaudio is not installed or did not start)";
    }
    if (recording != nullptr && !recording->Ready()) {
        return "the null sink cannot be recorded (parec is not installed)";
    }
    return {};
}
