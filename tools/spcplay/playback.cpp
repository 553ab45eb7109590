#include "playback.h"

#include "stop_keys.h"
#include "text_output.h"
#include "wave_file.h"

#include <SDL.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace spcplay {

namespace {

// How often a paced play wakes to render, feed the device and read keys.
constexpr int kPaceIntervalMs = 10;
constexpr std::size_t kFastChunkFrames = 16384;
// What the device is kept ahead by: enough to ride out a late wake, short enough that the
// stop keys are heard at once (a stop also drops what is queued).
constexpr int kDeviceQueueMs = 100;
// At most the device's own block. Short: the library writes a block of silence as the device
// opens, and waits two blocks as it closes, so the block adds three times to the silence
// between two songs; the first sound is heard within about one block.
constexpr int kDeviceBlockMs = 10;
// A device that takes nothing for this long after the song was all queued has stopped.
constexpr int kDrainGiveUpMs = 3000;
// A sound server that has not opened the device in this time will not: it has no output
// running (a PipeWire without its session manager, for one).
constexpr int kOpenGiveUpMs = 5000;

using Clock = std::chrono::steady_clock;

long long MsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

long long NsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
}

void PrintLine(const std::string& line) {
    PrintOut(line + "\n");
}

std::string FormatText(const RenderFormat& f) {
    return std::to_string(f.sampleRate) + " Hz, " + (f.stereo ? "stereo" : "mono") + ", " +
           std::to_string(f.BitsPerSample()) + "-bit";
}

// Ends the program with the no-device status if the device is not open in time. Ended at
// once, as the audio library is still inside its opening: nothing is torn down under it.
class OpenWatch {
public:
    OpenWatch()
        : watch_([this] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (!done_.wait_for(lock, std::chrono::milliseconds(kOpenGiveUpMs),
                                  [this] { return opened_; })) {
                  PrintError(
                      "there is no audio output device (the sound server does not open "
                      "one; --wave FILE writes the sound to a WAVE file instead)");
                  _exit(kExitNoDevice);
              }
          }) {}
    ~OpenWatch() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            opened_ = true;
        }
        done_.notify_one();
        watch_.join();
    }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool opened_ = false;
    std::thread watch_;
};

// The largest power of two of frames within kDeviceBlockMs at the rate, as the audio library
// asks for a power of two.
Uint16 DeviceBlockFrames(int rate) {
    const int wanted = std::max(64, rate * kDeviceBlockMs / 1000);
    int frames = 64;
    while (frames * 2 <= wanted) {
        frames *= 2;
    }
    return static_cast<Uint16>(frames);
}

class Playback {
public:
    Playback(const PlayerOptions& options, SoundRenderer& renderer)
        : options_(options), renderer_(renderer) {}
    ~Playback() { CloseDevice(); }
    Playback(const Playback&) = delete;
    Playback& operator=(const Playback&) = delete;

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
            writingWave_ = true;
            where = "the WAVE file \"" + options_.waveFile + "\"" +
                    (options_.realtime ? ", in real time" : "");
        } else if (options_.output == OutputKind::Null) {
            where = "no device, in real time";
        } else {
            if (!OpenDevice(status, where)) {
                return false;
            }
        }
        PrintLine("Output: " + FormatText(format) + ", to " + where + ".");
        return true;
    }

    int Run() {
        keysOpen_ = fcntl(STDIN_FILENO, F_GETFD) != -1;
        clock_ = Clock::now();
        while (!finished_) {
            const bool fast = writingWave_ && !options_.realtime;
            WaitForKeys(fast ? 0 : kPaceIntervalMs);
            if (finished_) {
                break;
            }
            if (device_ != 0) {
                FeedDevice(BytesFor(kDeviceQueueMs));
                WatchDevice();
            } else if (fast) {
                RenderFast();
            } else {
                RenderPaced();
            }
        }
        CloseDevice();
        return status_;
    }

private:
    bool OpenDevice(int& status, std::string& where) {
        const OpenWatch watch;
        // The player keeps its own handling of signals, and names itself to the sound server.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "spcplay");
        SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, "spcplay");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            NoDevice(SDL_GetError(), status);
            return false;
        }
        audioStarted_ = true;
        const RenderFormat& f = renderer_.Format();
        SDL_AudioSpec wanted{};
        wanted.freq = f.sampleRate;
        wanted.format = f.eightBit ? AUDIO_U8 : AUDIO_S16LSB;
        wanted.channels = static_cast<Uint8>(f.Channels());
        wanted.samples = DeviceBlockFrames(f.sampleRate);
        wanted.callback = nullptr;  // fed from this thread's queue
        SDL_AudioSpec obtained{};
        // No changes allowed: the library converts to whatever the device plays.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        if (device_ == 0) {
            NoDevice(SDL_GetError(), status);
            CloseDevice();
            return false;
        }
        blockMs_ = obtained.samples * 1000LL / std::max(1, obtained.freq);
        // The device plays silence until it is started: the first block goes out at once.
        FeedDevice(BytesFor(kDeviceBlockMs * 2));
        SDL_PauseAudioDevice(device_, 0);
        // Not the device's name: the library's server thread may replace that name at any
        // time (whenever a device changes, as when another program starts to play).
        where = std::string("the default audio device through ") + SDL_GetCurrentAudioDriver();
        return true;
    }

    void NoDevice(const char* reason, int& status) {
        PrintError(std::string("there is no audio output device (") + reason +
                   "; --wave FILE writes the sound to a WAVE file instead)");
        status = kExitNoDevice;
    }

    void CloseDevice() {
        if (device_ != 0) {
            SDL_CloseAudioDevice(device_);  // joins the library's audio thread
            device_ = 0;
        }
        if (audioStarted_) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            SDL_Quit();
            audioStarted_ = false;
        }
    }

    Uint32 BytesFor(int ms) const {
        const RenderFormat& f = renderer_.Format();
        return static_cast<Uint32>(static_cast<long long>(f.sampleRate) * ms / 1000 *
                                   f.BytesPerFrame());
    }

    // Waits up to timeoutMs for the stop keys; the end of input leaves the play going.
    void WaitForKeys(int timeoutMs) {
        if (!keysOpen_) {
            if (timeoutMs > 0) {
                ::poll(nullptr, 0, timeoutMs);
            }
            return;
        }
        pollfd input{STDIN_FILENO, POLLIN, 0};
        const int ready = ::poll(&input, 1, timeoutMs);
        if (ready <= 0) {
            return;
        }
        if ((input.revents & POLLNVAL) != 0) {
            keysOpen_ = false;
            return;
        }
        char data[256];
        const ssize_t n = ::read(STDIN_FILENO, data, sizeof data);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            return;
        }
        if (n <= 0) {
            keysOpen_ = false;  // end of input: play on to the end of the song
            return;
        }
        const KeyAction action = scanner_.Feed(data, static_cast<std::size_t>(n));
        if (action != KeyAction::None) {
            End(action);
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

    void RenderPaced() {
        const long long rate = renderer_.Format().sampleRate;
        const long long due =
            std::min(renderer_.TotalFrames(), NsSince(clock_) * rate / 1000000000);
        long long missing = due - renderer_.RenderedFrames();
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

    // Keeps `ahead` bytes queued for the device while the song lasts.
    void FeedDevice(Uint32 ahead) {
        const int frameBytes = renderer_.Format().BytesPerFrame();
        const Uint32 queued = SDL_GetQueuedAudioSize(device_);
        if (renderer_.AtEnd() || queued >= ahead) {
            return;
        }
        const std::size_t frames = (ahead - queued) / static_cast<Uint32>(frameBytes);
        buffer_.resize(frames * static_cast<std::size_t>(frameBytes));
        const std::size_t rendered = renderer_.Render(buffer_.data(), frames);
        if (!renderer_.Failed().empty()) {
            Fail(renderer_.Failed(), kExitBadFile);
            return;
        }
        if (rendered > 0 &&
            SDL_QueueAudio(device_, buffer_.data(),
                           static_cast<Uint32>(rendered * static_cast<std::size_t>(frameBytes))) !=
                0) {
            Fail(std::string("the audio device stopped playing: ") + SDL_GetError(),
                 kExitBadFile);
        }
    }

    // Ends the play once the device has played the last sample, or fails when it is lost.
    void WatchDevice() {
        if (finished_) {
            return;
        }
        if (SDL_GetAudioDeviceStatus(device_) != SDL_AUDIO_PLAYING) {
            Fail("the audio device stopped playing", kExitBadFile);
            return;
        }
        if (!renderer_.AtEnd()) {
            return;
        }
        const Uint32 queued = SDL_GetQueuedAudioSize(device_);
        if (queued != lastQueued_) {
            lastQueued_ = queued;
            lastQueueChange_ = Clock::now();
        }
        // The library's block still sounds after the queue is empty, and the sound cannot end
        // before its length has passed since the start.
        const long long songMs =
            renderer_.TotalFrames() * 1000 / renderer_.Format().sampleRate + blockMs_;
        if ((queued == 0 && MsSince(clock_) >= songMs) ||
            MsSince(lastQueueChange_) > kDrainGiveUpMs) {
            End(KeyAction::None);
        }
    }

    long long PlayedMs() const {
        const long long rate = renderer_.Format().sampleRate;
        long long frames = renderer_.RenderedFrames();
        if (device_ != 0) {
            frames -= SDL_GetQueuedAudioSize(device_) / renderer_.Format().BytesPerFrame();
            frames = std::clamp(frames, 0LL, MsSince(clock_) * rate / 1000);
        }
        return (frames * 1000 + rate / 2) / rate;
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
            wave_.Discard();  // a WAVE file of that name stays as it was
            writingWave_ = false;
        }
        PrintError(message);
        Quit(status);
    }

    // A stop is heard at once: what is still queued is dropped.
    void StopAll() {
        finished_ = true;
        if (device_ != 0) {
            SDL_PauseAudioDevice(device_, 1);
            SDL_ClearQueuedAudio(device_);
        }
    }

    void Quit(int status) {
        finished_ = true;
        status_ = status;
    }

    const PlayerOptions& options_;
    SoundRenderer& renderer_;
    WaveFile wave_;
    bool writingWave_ = false;
    bool audioStarted_ = false;
    SDL_AudioDeviceID device_ = 0;
    long long blockMs_ = 0;
    Uint32 lastQueued_ = 0;
    Clock::time_point lastQueueChange_ = Clock::now();
    bool keysOpen_ = false;
    StopKeyScanner scanner_;
    Clock::time_point clock_ = Clock::now();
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
