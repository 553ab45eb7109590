/*
 * Plays one song by rendering it piece by piece on a Qt timer and sending it to an audio device, a
 * WAVE file or nowhere, while a socket notifier watches standard input for the stop keys.
 * RunPlayback opens the output first and then enters the event loop, where Start ties the timer to
 * one of three handlers: FeedDevice, RenderFast or RenderPaced. The handlers share the renderer,
 * whose frame counter is the position in the song, and one sample buffer. A play finishes through
 * End or Fail, whichever comes first; finished_ turns later calls into no-ops.
 */
#include "playback.h"

#include "stop_keys.h"
#include "text_output.h"
#include "wave_file.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QIODevice>
#include <QMediaDevices>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace spcplay {

namespace {

constexpr int kPaceIntervalMs = 20;
// Upper limit for one Render call outside the device path; at 32000 Hz, 16384 frames are 512 ms of
// sound.
constexpr std::size_t kFastChunkFrames = 16384;
// About twelve timer ticks of 20 ms fit into this buffer, so a few late ticks do not interrupt the
// sound.
constexpr int kDeviceBufferMs = 250;

void PrintLine(const std::string& line) {
    PrintOut(line + "\n");
}

std::string FormatText(const RenderFormat& f) {
    return std::to_string(f.sampleRate) + " Hz, " + (f.stereo ? "stereo" : "mono") + ", " +
           std::to_string(f.BitsPerSample()) + "-bit";
}

// Open must have returned true before Run is called. An object serves for one play, since
// finished_ is never reset.
class Playback {
public:
    Playback(const PlayerOptions& options, SoundRenderer& renderer)
        : options_(options), renderer_(renderer) {}

    // Sets the output up; false with a status when it cannot be.
    bool Open(int& status) {
        const RenderFormat& format = renderer_.Format();
        std::string where;
        if (options_.output == OutputKind::Wave) {
            std::string error;
            if (!wave_.Open(options_.waveFile, format, error)) {
                PrintError(error);
                status = kExitBadFile;
                return false;
            }
            // Set only after a successful open, because End and Fail take it as the sign that
            // there is a file to finish.
            writingWave_ = true;
            where = "the WAVE file \"" + options_.waveFile + "\"" +
                    (options_.realtime ? ", in real time" : "");
        } else if (options_.output == OutputKind::Null) {
            where = "no device, in real time";
        } else {
            if (!OpenDevice(status)) {
                return false;
            }
            where = "the audio device \"" + device_.description().toStdString() + "\"";
        }
        PrintLine("Output: " + FormatText(format) + ", to " + where + ".");
        return true;
    }

    int Run() {
        // Standard input may have been closed by the parent process; a notifier must not be set on
        // a descriptor that is not open.
        if (fcntl(STDIN_FILENO, F_GETFD) != -1) {
            keys_ = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
            QObject::connect(keys_.get(), &QSocketNotifier::activated, [this] { ReadKeys(); });
        }
        // Start is put off until the loop runs, because QCoreApplication::exit has no effect
        // before exec; a device failure in Start could otherwise not end the program.
        QTimer::singleShot(0, [this] { Start(); });
        QCoreApplication::exec();
        return status_;
    }

private:
    bool OpenDevice(int& status) {
        device_ = QMediaDevices::defaultAudioOutput();
        if (device_.isNull()) {
            PrintError(
                "there is no audio output device (--wave FILE writes the sound to a WAVE file "
                "instead)");
            status = kExitNoDevice;
            return false;
        }
        const RenderFormat& f = renderer_.Format();
        QAudioFormat format;
        format.setSampleRate(f.sampleRate);
        format.setChannelCount(f.Channels());
        // These two sample formats match the bytes Render produces: unsigned for 8 bits, signed
        // for 16.
        format.setSampleFormat(f.eightBit ? QAudioFormat::UInt8 : QAudioFormat::Int16);
        if (!device_.isFormatSupported(format)) {
            PrintError("the audio device \"" + device_.description().toStdString() +
                       "\" cannot play " + FormatText(f));
            status = kExitNoDevice;
            return false;
        }
        sink_ = std::make_unique<QAudioSink>(device_, format);
        // The size is in bytes and has to be set before the sink starts. For 32000 Hz, 16-bit
        // stereo it is 32000 * 4 * 250 / 1000 = 32000 bytes.
        sink_->setBufferSize(static_cast<qsizetype>(f.sampleRate) * f.BytesPerFrame() *
                             kDeviceBufferMs / 1000);
        return true;
    }

    void Start() {
        if (sink_) {
            // Connected before start() so that no state change is missed. If the handler already
            // reports a failure during start(), the Fail below does nothing.
            QObject::connect(sink_.get(), &QAudioSink::stateChanged,
                             [this](QAudio::State state) { DeviceStateChanged(state); });
            device_io_ = sink_->start();
            if (device_io_ == nullptr || sink_->error() != QAudio::NoError) {
                Fail("the audio device cannot be opened", kExitNoDevice);
                return;
            }
            QObject::connect(&timer_, &QTimer::timeout, [this] { FeedDevice(); });
            timer_.start(kPaceIntervalMs);
        } else if (writingWave_ && !options_.realtime) {
            QObject::connect(&timer_, &QTimer::timeout, [this] { RenderFast(); });
            // An interval of 0 runs one chunk per pass of the event loop, so stop keys are still
            // noticed between chunks.
            timer_.start(0);
        } else {
            clock_.start();
            QObject::connect(&timer_, &QTimer::timeout, [this] { RenderPaced(); });
            timer_.start(kPaceIntervalMs);
        }
    }

    void RenderFast() {
        buffer_.resize(kFastChunkFrames * renderer_.Format().BytesPerFrame());
        const std::size_t frames = renderer_.Render(buffer_.data(), kFastChunkFrames);
        // Must come before the AtEnd test: AtEnd is also true after a rendering failure, which
        // would then be reported as a normal end of the song.
        if (!Deliver(frames)) {
            return;
        }
        if (renderer_.AtEnd()) {
            End(KeyAction::None);
        }
    }

    // Renders as many frames as the elapsed time calls for, not a fixed number per tick, so late
    // ticks are made up and the pace does not drift. A tick at 20 ms and 32000 Hz asks for 640
    // frames.
    void RenderPaced() {
        const long long rate = renderer_.Format().sampleRate;
        const long long due =
            std::min(renderer_.TotalFrames(), clock_.nsecsElapsed() * rate / 1000000000);
        long long missing = due - renderer_.RenderedFrames();
        // After a long stall the backlog is worked off in chunks: 32000 missing frames become
        // 16384 and then 15616.
        while (missing > 0) {
            const std::size_t chunk =
                static_cast<std::size_t>(std::min<long long>(missing, kFastChunkFrames));
            buffer_.resize(chunk * renderer_.Format().BytesPerFrame());
            const std::size_t frames = renderer_.Render(buffer_.data(), chunk);
            if (!Deliver(frames)) {
                return;
            }
            if (frames == 0) {
                break;
            }
            missing -= static_cast<long long>(frames);
        }
        if (renderer_.AtEnd()) {
            End(KeyAction::None);
        }
    }

    // Passes rendered frames on to the WAVE file, if any; false once the play has failed.
    bool Deliver(std::size_t frames) {
        if (!renderer_.Failed().empty()) {
            Fail(renderer_.Failed(), kExitBadFile);
            return false;
        }
        std::string error;
        // With null output the frames are simply dropped here; rendering them has already moved
        // the song position on.
        if (writingWave_ &&
            !wave_.Write(buffer_.data(), frames * renderer_.Format().BytesPerFrame(), error)) {
            Fail(error, kExitBadFile);
            return false;
        }
        return true;
    }

    // Keeps the device's buffer full; once the song is all written, waits for it to be played.
    void FeedDevice() {
        const int frameBytes = renderer_.Format().BytesPerFrame();
        if (!renderer_.AtEnd()) {
            // Rounded down to whole frames, so a write never splits a frame between two ticks.
            const qsizetype frames = sink_->bytesFree() / frameBytes;
            if (frames > 0) {
                buffer_.resize(static_cast<std::size_t>(frames * frameBytes));
                const std::size_t rendered =
                    renderer_.Render(buffer_.data(), static_cast<std::size_t>(frames));
                if (!renderer_.Failed().empty()) {
                    Fail(renderer_.Failed(), kExitBadFile);
                    return;
                }
                device_io_->write(reinterpret_cast<const char*>(buffer_.data()),
                                  static_cast<qint64>(rendered) * frameBytes);
            }
            return;
        }
        // Starts on the first tick after the last frame was rendered and times the wait for the
        // device to play out.
        if (!drainClock_.isValid()) {
            drainClock_.start();
        }
        // Devices differ in how they report the end of the sound: any sign, or time, ends it.
        const long long totalUs = renderer_.TotalFrames() * 1000000 / renderer_.Format().sampleRate;
        // Worked out from the sink's own buffer size, which may differ from the one requested.
        // With 250 ms, the wait below gives up after 2 * 250 + 2000 = 2500 ms.
        const long long bufferMs =
            sink_->bufferSize() * 1000 / (renderer_.Format().sampleRate * frameBytes);
        if (sink_->state() == QAudio::IdleState || sink_->processedUSecs() >= totalUs ||
            drainClock_.elapsed() > 2 * bufferMs + 2000) {
            End(KeyAction::None);
        }
    }

    void DeviceStateChanged(QAudio::State state) {
        // StopAll sets finished_ before it stops the sink, so the state change caused by that stop
        // is ignored here.
        if (finished_) {
            return;
        }
        // An underrun is no failure, and an idle device in mid-song is left alone: the next
        // FeedDevice tick refills it.
        if (state == QAudio::StoppedState && sink_->error() != QAudio::NoError &&
            sink_->error() != QAudio::UnderrunError) {
            Fail("the audio device stopped playing", kExitBadFile);
        } else if (state == QAudio::IdleState && renderer_.AtEnd()) {
            End(KeyAction::None);  // the buffer has run dry after the last sample
        }
    }

    void ReadKeys() {
        char data[256];
        const ssize_t n = ::read(STDIN_FILENO, data, sizeof data);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            return;
        }
        // At end of input the descriptor stays readable, so an enabled notifier would fire without
        // pause.
        if (n <= 0) {
            // End of input: play on to the end of the song.
            keys_->setEnabled(false);
            return;
        }
        const KeyAction action = scanner_.Feed(data, static_cast<std::size_t>(n));
        if (action != KeyAction::None) {
            End(action);
        }
    }

    long long PlayedMs() const {
        const long long rate = renderer_.Format().sampleRate;
        // Rounds to the nearest millisecond: 16 frames at 32000 Hz give (16000 + 16000) / 32000 =
        // 1.
        const long long renderedMs = (renderer_.RenderedFrames() * 1000 + rate / 2) / rate;
        if (sink_) {
            // Sound still waiting in the device's buffer has been rendered but not heard, so the
            // device's count is used, capped at what was rendered.
            return std::min<long long>(sink_->processedUSecs() / 1000, renderedMs);
        }
        return renderedMs;
    }

    void End(KeyAction how) {
        if (finished_) {
            return;
        }
        // Read before StopAll, while the sink is still running.
        const long long played = PlayedMs();
        StopAll();
        std::string error;
        // The WAVE file is finished before anything is reported, so a failure here replaces the
        // end message and gives an error status.
        if (writingWave_ && !wave_.Finish(error)) {
            PrintError(error);
            Quit(kExitBadFile);
            return;
        }
        writingWave_ = false;
        switch (how) {
            case KeyAction::None:
                PrintLine("End of song after " + spctags::FormatSeconds(played) + ".");
                break;
            case KeyAction::Stop:
                PrintLine("Stopped after " + spctags::FormatSeconds(played) + ".");
                break;
            case KeyAction::Next:
                PrintLine("Stopped after " + spctags::FormatSeconds(played) +
                          ", for the next song.");
                break;
        }
        Quit(kExitOk);
    }

    void Fail(const std::string& message, int status) {
        if (finished_) {
            return;
        }
        StopAll();
        if (writingWave_) {
            std::string ignored;
            wave_.Finish(ignored);  // keep what was written readable
            writingWave_ = false;
        }
        // Printed after the output is closed; an error from finishing the file is dropped in
        // favour of the first cause.
        PrintError(message);
        Quit(status);
    }

    void StopAll() {
        finished_ = true;
        timer_.stop();
        if (keys_) {
            keys_->setEnabled(false);
        }
        if (sink_) {
            sink_->stop();
        }
    }

    void Quit(int status) {
        finished_ = true;
        status_ = status;
        QCoreApplication::exit(status);
    }

    // Both references are kept for the whole play, so the options and the renderer must outlive
    // this object.
    const PlayerOptions& options_;
    SoundRenderer& renderer_;
    WaveFile wave_;
    bool writingWave_ = false;
    QAudioDevice device_;
    std::unique_ptr<QAudioSink> sink_;
    QIODevice* device_io_ = nullptr;  // owned by the sink
    std::unique_ptr<QSocketNotifier> keys_;
    StopKeyScanner scanner_;
    QTimer timer_;
    QElapsedTimer clock_;
    QElapsedTimer drainClock_;
    std::vector<unsigned char> buffer_;
    bool finished_ = false;
    int status_ = kExitOk;
};

}  // namespace

int RunPlayback(const PlayerOptions& options, SoundRenderer& renderer, const PlayLength& length) {
    Playback playback(options, renderer);
    int status = kExitOk;
    if (!playback.Open(status)) {
        return status;
    }
    PrintLine("Playing for " + spctags::FormatSeconds(length.lengthMs + length.fadeMs) + ": " +
              length.reason + ".");
    return playback.Run();
}

}  // namespace spcplay
